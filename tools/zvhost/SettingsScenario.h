// The settings scenario of zvhost: the microblog settings centre and its message-remind
// page, through the loaded module.
//
//   zvhost settings [--refuse] [--module PATH]
//
// The host starts the settings centre and opens it on the message-remind page; the page
// shows the reminders from the microblog settings and the host options. The user turns
// the recommended-message reminder off and presses Apply: the set-flag request (command
// 357, sub-command 0x138) goes to the scripted server and the setting is stored; then
// OK closes the window. With --refuse the server answers late and refuses: the user
// changes the switch back and presses OK while the first request is still under way, so
// the module refuses to send it; the window stays open with the change kept, and once
// the server's answer has come the next OK sends the change and closes the window. Exit
// status 0 only when every step went as expected.
#pragma once

int RunSettingsScenario(int argc, char** argv);
