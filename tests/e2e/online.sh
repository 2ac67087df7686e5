#!/usr/bin/env bash
# End to end: the online page of the real program against the real score server on loopback, played
# with the mouse and keyboard through xdotool. One server serves every case:
#   - Setup.ini without a server: the title offers no "2.Online" and nothing reaches the server;
#   - ScoreServer = 127.0.0.1:PORT: a new name logs in (the message of the day shows), the best local
#     record is uploaded by the refresh that follows, and a second refresh shows it in the table;
#   - ScoreServer = https://localhost:PORT, an nginx TLS proxy with a certificate from a test authority:
#     refused while the authority is not trusted (no request reaches the proxy); once SSL_CERT_FILE
#     holds it, a wrong password is refused, the right one logs in and the table comes through the
#     proxy; with proxy and server stopped, a refresh says within the deadline that the server was not
#     reached, and the title screen runs on.
# With GLIMMET_E2E_SHOTS=FOLDER the screen of each case is kept there as a PNG.
# Usage: online.sh RUN_DIR SCORE_SERVER ADD_SCORE   Exit 77 (skipped) without Xvfb, xdotool, nginx
# or openssl.
set -u
source "$(dirname "$0")/player.sh"
skip_without_display
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$nginx" ] || { echo "skipped: nginx missing"; exit 77; }
command -v openssl >/dev/null || { echo "skipped: openssl missing"; exit 77; }
score_server=$(realpath "$2")
add_score=$(realpath "$3")
shots_dir=${GLIMMET_E2E_SHOTS:-}
[ -z "$shots_dir" ] || shots_dir=$(realpath "$shots_dir")
enter_fresh_run_folder "$1"
start_display 800x600

server_pid=
nginx_pid=
stop_servers() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null
  wait "$server_pid" "$nginx_pid" 2>/dev/null
  server_pid=
  nginx_pid=
}
trap 'stop_servers; finish' EXIT

# The score server on a port of its choosing, its message of the day set.
mkdir -p server
echo "Glad to see you here" >server/motd.txt
# Passwords hashed with 1 MiB instead of 64: the server's own tests cover the real cost, and a login
# here then takes milliseconds instead of seconds on a loaded machine.
"$score_server" --port 0 --bind 127.0.0.1 --data server --hash-memory 1 >server/out.txt 2>&1 &
server_pid=$!
wait_until 100 grep -q "listening on port" server/out.txt || fail "the score server did not start"
port=$(sed -n 's/.*listening on port \([0-9]*\).*/\1/p' server/out.txt | head -n 1)
# The requests the server has answered with STATUS, by path ("tallix/login.php", ...).
answered() { grep -c "GET /$1 $2" server/score_server.log 2>/dev/null; }
has_answered() { [ "$(answered "$1" "$2")" -ge "$3" ]; }

# A test authority, and a certificate for localhost that it signed.
mkdir -p tls
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout tls/ca.key -out tls/ca.pem \
  -days 2 -subj "/CN=Glimmet Test Authority" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null &&
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout tls/server.key -out tls/server.csr \
    -subj "/CN=localhost" 2>/dev/null &&
  openssl x509 -req -in tls/server.csr -CA tls/ca.pem -CAkey tls/ca.key -CAcreateserial -out tls/server.pem \
    -days 2 -extfile <(printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n') 2>/dev/null ||
  fail "the test certificates could not be made"

# nginx in front of the server as the README shows it, on a free port tried at random.
start_proxy() {
  local try
  for try in 1 2 3 4 5; do
    tls_port=$((20000 + RANDOM % 20000))
    cat >tls/nginx.conf <<EOF
worker_processes 1;
pid $work/tls/nginx.pid;
error_log $work/tls/error.log;
events { worker_connections 64; }
http {
  client_body_temp_path $work/tls/body;
  proxy_temp_path $work/tls/proxy;
  log_format score_requests '\$remote_addr [\$time_local] "\$request_method \$uri" \$status \$request_time';
  access_log $work/tls/access.log score_requests;
  upstream score_server { server 127.0.0.1:$port; }
  server {
    listen 127.0.0.1:$tls_port ssl;
    server_name localhost;
    ssl_certificate     $work/tls/server.pem;
    ssl_certificate_key $work/tls/server.key;
    location /tallix/ {
      proxy_pass http://score_server;
      proxy_http_version 1.0;
      proxy_set_header X-Real-IP \$remote_addr;
    }
    location / { return 404; }
  }
}
EOF
    "$nginx" -e "$work/tls/error.log" -c "$work/tls/nginx.conf" -p "$work/tls" -g "daemon off;" >tls/out.txt 2>&1 &
    nginx_pid=$!
    wait_until 50 bash -c "exec 3<>/dev/tcp/127.0.0.1/$tls_port" 2>/dev/null && return 0
    kill "$nginx_pid" 2>/dev/null
    wait "$nginx_pid" 2>/dev/null
    nginx_pid=
  done
  fail "nginx did not start: $(tail -n 3 tls/error.log 2>/dev/null)"
}
start_proxy
proxied() { grep -c "\"GET /$1\" $2" tls/access.log 2>/dev/null; }

# The best local record, as a finished game leaves it.
"$add_score" Files/291 4321 0 1765000000 Flonder >/dev/null || fail "the score file could not be prepared"

# start_with SERVER [COMMAND...]: the program started with Setup.ini naming SERVER, on its title screen.
start_with() {
  printf '[Graphics]\r\nWidth=800\r\nHeight=600\r\nGFX Engine = DX7\r\n\r\n[Online]\r\nScoreServer = %s\r\n' "$1" \
    >Files/Setup.ini
  rm -f Files/Debug.txt
  shift
  start_program "$@"
  wait_for_title
}
stop_program() {
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

# Clicks at a place of the drawing area (1280 x 960, shown in the 800 x 600 window), held for a few
# frames. The page sees the pointer where it was in the frame before: the button goes down once a frame
# or two have seen the pointer there, or a click on the password field right under Login would press
# Login.
click() {
  xdotool mousemove --window "$wid" $(($1 * 800 / 1280)) $(($2 * 600 / 960)) 2>/dev/null
  sleep 0.2
  xdotool mousedown 1 2>/dev/null
  sleep 0.3
  xdotool mouseup 1 2>/dev/null
}
# The panel starts at x 860 (415 wide): its fields and buttons.
user_field() { click 920 855; }
password_field() { click 920 915; }
login() { click 960 945; }
refresh() { click 960 145; }
# The page chosen with key 2, and the pointer brought into the window before the first click.
online_page() {
  press 2
  xdotool mousemove --window "$wid" 400 300 2>/dev/null
  sleep 0.2
}
# type_into FIELD TEXT: TEXT typed at the end of the field; the next click takes the focus. (Enter
# would leave the field too, but a key that lands after it would start a game; and Backspaces that
# land in one slow frame count once, so a wrong password is corrected by typing on.)
# The frame that gives a field the focus drops the keys typed before it, so the typing waits for that
# frame, which a loaded machine can hold back.
type_into() {
  "$1"
  sleep 0.5
  # shellcheck disable=SC2046 # one key a character
  tap $(echo "$2" | sed 's/./& /g')
}
# settled NAME: waits until the window runs frames again after waiting for the server, which F11 shows
# (a screenshot is saved from a frame that runs): a click made while the window waits is lost, as its
# press and release arrive in one frame. The screen is kept as NAME when screens are asked for.
settled() { screenshot "${shots_dir:+$shots_dir/online-$1.png}" 150; }
# shot NAME: the screen kept for a look, when asked for.
shot() { [ -z "$shots_dir" ] || settled "$1"; }

# 1. No server named: no online page, nothing sent.
start_with ""
online_page
sleep 0.3
shot offline
requests_before=$(wc -l <server/score_server.log)
stop_program
[ "$(wc -l <server/score_server.log)" -eq "$requests_before" ] || fail "an offline game reached the server"

# 2. Plain HTTP: a new player is registered and welcomed, the best record uploaded and shown.
# (The waits for the server allow 15 s: a password check takes the server seconds on a loaded machine.)
start_with "127.0.0.1:$port"
online_page
type_into user_field flonder
type_into password_field secret
login
wait_until 150 has_answered "tallix/scores.php" 200 1 || fail "the login's refresh uploaded no record"
has_answered "tallix/login.php" 200 1 || fail "no login reached the server"
settled plain_login
refresh
wait_until 150 has_answered "tallix/tables/291/0.txt" 200 2 || fail "Refresh Scores fetched no table"
sleep 0.3
shot plain
running || fail "the program ended on the online page"
stop_program

# 3. Through the TLS proxy, the authority named by SSL_CERT_FILE in a file that is empty at first:
# the certificate is refused and nothing reaches the proxy. With the authority in the file (read at
# each connection), a wrong password is refused, the right one logs in, the table comes through the
# proxy. Then with proxy and server stopped, a refresh says so within the deadline and the title runs on.
logins=$(answered "tallix/login.php" 200)
: >tls/trusted.pem
start_with "https://localhost:$tls_port" env SSL_CERT_FILE="$work/tls/trusted.pem"
online_page
type_into user_field flonder
type_into password_field secre
login
settled untrusted
[ ! -s tls/access.log ] || fail "a request went to an untrusted server"
cp tls/ca.pem tls/trusted.pem
login
wait_until 150 has_answered "tallix/login.php" 200 $((logins + 1)) || fail "the wrong password reached no server"
settled wrong_password
[ "$(answered "tallix/tables/291/0.txt" 200)" -eq 2 ] || fail "a wrong password fetched a table"
type_into password_field t
login
wait_until 150 has_answered "tallix/tables/291/0.txt" 200 3 ||
  fail "the login through TLS fetched no table; the server's last answers:
$(tail -n 4 server/score_server.log)
the proxy's: $(tail -n 3 tls/access.log)
the log's: $(tr -d '\r' < Files/Debug.txt | tail -n 3)"
[ "$(proxied "tallix/tables/291/0.txt" 200)" -ge 1 ] || fail "the table did not come through the proxy"
sleep 0.5
shot tls
stop_servers
asked_ms=$(now_ms)
refresh
sleep 0.5
shot stopped
running || fail "the program ended when the server was gone"
# The title screen runs on: F11 still saves a screenshot, within the deadline.
before=$(shots)
xdotool windowfocus --sync "$wid" key F11 2>/dev/null
wait_until 50 more_shots_than "$before" || fail "the title screen froze when the server was gone"
[ $(($(now_ms) - asked_ms)) -lt 7000 ] || fail "the title screen waited past the deadline"
stop_program
echo "ok: offline without a server; login, upload and table over HTTP and through a TLS proxy; a wrong password," \
  "an untrusted certificate and a stopped server refused with the title running on"
