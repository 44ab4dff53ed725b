// The main scenario of zvhost: the private-chat road through the loaded module.
//
//   zvhost [--peer UIN] [--refuse] [--script FILE] [--module PATH]
//
// The host opens a microblog chat window for the peer (type entry, factory entry,
// session, frame with its panel logic, tab title), the panel logic gives the message
// area its logic and sizes the window, the session fetches the temporary-session
// signature (434/17) from the scripted server and hands it to the host, and the user's
// message gets the once-a-day tail. The script (peer, names, server answers) is
// chat_script.txt, built in; --script replaces it, --peer overrides its peer and
// --refuse makes the server refuse the signature. Exit status 0 only when every step
// succeeded.
#pragma once

int RunChatScenario(int argc, char** argv);
