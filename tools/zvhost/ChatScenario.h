// The main scenario of zvhost: the private-chat road through the loaded module.
//
//   zvhost [--peer UIN] [--refuse] [--script FILE] [--module PATH]
//
// The host opens a microblog chat window for the peer (type entry, factory entry,
// session, frame with its panel logic, tab title), the panel logic gives the message
// area its logic and sizes the window, the session fetches the temporary-session
// signature (434/17) from the scripted server and hands it to the host, and the user's
// message gets the once-a-day tail. The panel logic then makes the tool-bar logic and
// the host builds the tool bar with its extension buttons; an incoming private message
// from the peer passes the route filter (the tray and message-box texts are shown); the
// user blocks the peer from the tool bar's settings menu (the scenario answers the
// confirmation), the window closes and the peer's next message is dropped; a message
// from another contact while the user is away gets the automatic reply once the key
// service has issued the contact's digital key. The script (peer, names, server answers) is
// chat_script.txt, built in; --script replaces it, --peer overrides its peer and
// --refuse makes the server refuse the signature. Exit status 0 only when every step
// succeeded.
#pragma once

int RunChatScenario(int argc, char** argv);
