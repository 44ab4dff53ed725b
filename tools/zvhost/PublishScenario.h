// The publishing scenario of zvhost: a chat picture shared to the microblog, through
// the loaded module.
//
//   zvhost publish [--cancel] [--module PATH]
//
// The host sends a picture with the chat input's share button checked; the module's
// share-picture entry checks, uploads and publishes it through the microblog core's
// services. The scripted core asks for a verification code: the module's code window
// downloads its picture from a local HTTP server that the host starts on 127.0.0.1, the
// scenario types the code and presses OK inside the window's modal run, and the post is
// sent again with the code and succeeds. --cancel makes the user cancel the code window
// instead (the check button then reports nothing). Exit status 0 only when every step
// went as expected.
#pragma once

int RunPublishScenario(int argc, char** argv);
