#pragma once
// The online page of the title screen's side panel: a login form for the user name and password, and
// once logged in the message of the day, a "Refresh Scores" button and the online table. The title
// screen runs three steps of it every frame: the page body while the page is shown, then the online
// table and the refresh start on every page.
//
// A table refresh runs over three frames: RefreshState 1 (button or login) drops the table's rows at
// once and becomes 2; the next frame on this page downloads the table (at most one upload, counted in
// UploadCount) and becomes 3; it returns to 0, with UploadCount, once mouse button 1 is up.
//
// Talking to the server blocks the window (for 5 seconds at most, Thttp's action deadline), so the
// frame before a login or a download says "Connecting to HOST..." first. What kept an action from the
// server (not reached within the deadline, a certificate refused) is shown under the form or the
// table, and so is the server's answer to an upload ("Score Saved", or why the score was refused).

#include <string>

namespace glimmet {

extern int LoggedIn;              // 1 after a successful login, for the rest of the run
extern int LoginFailed;           // 1 after a login attempt that did not succeed
extern int RefreshState;          // 0 idle, 1 drop rows, 2 download, 3 wait for the button's release
extern int LastFocus;             // LoginFocus as seen in the previous frame
extern int LoginAsked;            // 1: Login was clicked; the login runs once ConnectingShown
extern int LoginPressTried;       // 1: this press of Login has had its attempt; the next waits for a release
extern int ConnectingShown;       // 1: a frame shown said that it connects; the next one may wait
extern std::string OnlineProblem; // what kept the last action from the server; "" when nothing did
void InitializeOnlinePage();

// The page body, after the page title, while the page is shown; x and w are the panel's left edge and
// width. Takes the key hits that move the focus between the fields, so call it before ShowFrame.
void OnlinePageBody(int x, int w);
// The online table while logged in, drawn and interactive only while the page is shown.
void OnlineTableStep(int x, int w, bool pageShown);
// The first refresh step, on the frame the refresh was asked for.
void OnlineRefreshStart();

} // namespace glimmet
