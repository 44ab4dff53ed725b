// The video and mention scenario of zvhost, through the loaded module.
//
//   zvhost video [--module PATH]
//
// A microblog feed shows a video thumbnail: the mouse rests on it and the module's hover
// preview opens; a click on the preview starts the external player (the stand-in
// program beside the host's Arbor.dll), which gets the video, asks the module to share
// it into the current chat and then to close it; the video then plays in the module's
// own play window. In the input box the user types "@": the module's mention window
// offers names, a search in it narrows them, and the chosen name goes into the box.
// Pictures of the preview, the play window and the mention window are written into the
// current folder. Exit status 0 only when every step went as expected.
#pragma once

int RunVideoScenario(int argc, char** argv);
