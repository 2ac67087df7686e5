/*
 * Builds the scrambled login and score payloads from LoginName, LoginPassword and LoginKey and
 * sends each request as one GET through a fresh Thttp. Request strips each response down to its
 * body. The callers then apply it: ReadLoginReply fills MotdLines, and DownloadTable appends rows
 * to OnlineList and may upload TopLocal. UploadCount limits that upload to one per refresh.
 * LoginToServer and DownloadTable wrap their requests in StartHttpAction and EndHttpAction, so all
 * their requests share one deadline. DropTableRows is meant to run before DownloadTable so that
 * the current table's rows are replaced rather than doubled.
 */
#include "online/score_protocol.h"

#include "audio/sound_effects.h"
#include "base/fields.h"
#include "base/state.h"
#include "online/http_client.h"
#include "scores/scramble.h"

namespace glimmet {

std::string ScoreServerHost;
std::array<std::string, 20> MotdLines;
int MotdCount;
int UploadCount;
std::string UploadReply;

void InitializeOnline() {
    InitializeHttp();
    // The player names a score server in Setup.ini; until then the game is offline.
    ScoreServerHost.clear();
    MotdLines.fill("");
    MotdCount = 0;
    UploadCount = 0;
    UploadReply.clear();
}

namespace {

constexpr int TableRowsRead = 30;
constexpr int MinimumCredentialLength = 4;
const std::string WrongPassword = "WRONG PASSWORD";
const std::string UnsafeCredentialCharacters = "*\"'-+&?{}[]~#\\/:;";

void Clean(std::string& text) {
    for (char& c : text)
        if (UnsafeCredentialCharacters.find(c) != std::string::npos) c = '_';
}

bool CredentialsTooShort() {
    // Measured after cleaning, in bytes; cleaning keeps the length the same.
    return LoginName.size() < MinimumCredentialLength || LoginPassword.size() < MinimumCredentialLength;
}

std::string Request(const std::string& path, bool needsCredentials) {
    CleanCredentials();
    // Returns before any connection, so HttpOpenCount does not change.
    if (needsCredentials && CredentialsTooShort()) return WrongPassword;
    Thttp http;
    std::string response;
    // When Open fails, the response stays "" and ReplyBody gives "".
    if (http.Open(ScoreServerHost, 0) != 0) response = http.Get(path);
    http.Close();
    return ReplyBody(response);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A downloaded row: the pair's first line holds the record fields, the second its Best values.
bool ParseTableRow(const std::string& rowLine, const std::string& bestLine, Scores& row) {
    // Pairs past the end of the file come back empty, have no "|", and are skipped.
    if (rowLine.find('|') == std::string::npos) return false;
    ParseRecordText(rowLine + BestSeparator + bestLine, row);
    // A file mode of 2 becomes -3, which is the value DropTableRows looks for when CurrentMode is
    // 2.
    row.GameMode = -row.GameMode - 1; // the file's mode is read as 0 or more
    return true;
}

void Upload(const Scores& record) {
    // The count rises before sending, so a failed upload is not retried in the same refresh.
    UploadCount++;
    UploadReply = SubmitScore(UploadPayload(record));
}

} // namespace

void CleanCredentials() {
    Clean(LoginName);
    Clean(LoginPassword);
}

int TableId() {
    // For example, mode 2, level 3 and flags 1 give 2 + 300 + 1000 = 1302.
    return CurrentMode + 100 * CurrentLevel + 1000 * CurrentFlags;
}

std::string CredentialBlock() {
    return Scramble(LoginName + "|" + LoginPassword, LoginKey);
}

std::string LoginPayload() {
    return Scramble(LoginName + "|" + CredentialBlock(), "");
}

std::string UploadRowText(const Scores& record) {
    std::string text = RecordText(record);
    size_t separator = text.find(BestSeparator);
    // Only the first BestSeparator gets the bars; text without one is sent unchanged.
    if (separator != std::string::npos)
        text.replace(separator, BestSeparator.size(), "|" + BestSeparator + "|");
    return text;
}

std::string UploadPayload(const Scores& record) {
    return Scramble(LoginName + "|" + CredentialBlock() + "|" + UploadRowText(record), "");
}

std::string ReplyBody(const std::string& response) {
    std::string body;
    bool copying = false;
    for (size_t i = 0; i < response.size(); i++) {
        if (i + 1 < response.size() && response[i] == '\n' && response[i + 1] == '\n') {
            // Each empty line toggles copying: "HTTP/1.0 200 OK\nA: b\n\nScore Saved" gives "Score
            // Saved", and a second empty line stops the copy.
            copying = !copying;
            i += 2;
        }
        // The bounds check is needed because the jump of two can land at the end.
        if (copying && i < response.size()) body += response[i];
    }
    return body;
}

std::string Login(const std::string& payload) {
    return Request("tallix/login.php?week=" + std::to_string(WeekNumber) + "&input=" + payload, true);
}

std::string SubmitScore(const std::string& payload) {
    return Request("tallix/scores.php?Week=" + std::to_string(WeekNumber) + "&Input=" + payload, true);
}

std::string FetchTable(const std::string& tableId) {
    return Request("tallix/tables/" + std::to_string(WeekNumber) + "/" + tableId + ".txt", false);
}

bool ReadLoginReply(const std::string& body) {
    if (!StartsWith(body, "Password Correct") && !StartsWith(body, "Welcome!")) return false;
    const std::string motd = Field(body, "|", 2);
    MotdLines.fill("");
    MotdCount = 0;
    // Slot 0 stays empty, so at most 19 lines are read; the first empty line or "-+-" ends the
    // message.
    for (int k = 1; MotdCount < static_cast<int>(MotdLines.size()) - 1; k++) {
        std::string line = Field(motd, "\n", k);
        if (line.empty() || line == "-+-") break;
        MotdLines[static_cast<size_t>(++MotdCount)] = TrimBlanks(line);
    }
    return true;
}

bool LoginToServer() {
    CleanCredentials();
    StartHttpAction();
    const bool correct = ReadLoginReply(Login(LoginPayload()));
    EndHttpAction();
    return correct;
}

void DropTableRows() {
    // Only rows of the current mode, level and flags are removed; other tables stay.
    std::erase_if(OnlineList, [](const Scores& row) {
        return row.GameMode == -(CurrentMode + 1) && row.Level == CurrentLevel &&
               row.GameFlags == CurrentFlags;
    });
}

void DownloadTable() {
    PlaySfx(SfxMenuSecond, 0.5f, 1, 0);
    StartHttpAction();
    UploadReply.clear();
    const std::string body = FetchTable(std::to_string(TableId()));
    // Upper-casing first makes the match ignore case.
    if (UpperCase(body).find("<HEAD>") != std::string::npos) {
        // An HTML page instead of a table: the server has none yet, so offer ours.
        if (TopLocal) Upload(*TopLocal);
    } else {
        int rows = 0;
        for (int k = 1; k <= TableRowsRead; k++) {
            Scores row;
            if (!ParseTableRow(Field(body, "\n", 2 * k - 1), Field(body, "\n", 2 * k), row)) continue;
            rows++;
            OnlineList.push_back(row);
            // TopLocal is sent as soon as it ties or beats a downloaded row.
            if (UploadCount == 0 && TopLocal && TopLocal->Score >= row.Score) Upload(*TopLocal);
        }
        // A table with free places takes TopLocal even when it beats no row.
        if (rows < TableRowsRead && UploadCount == 0 && TopLocal) Upload(*TopLocal);
        SortScores();
        SortRecords(OnlineList);
    }
    EndHttpAction();
    PlaySfx(SfxMenuSecond, 1, 1, 0);
}

} // namespace glimmet
