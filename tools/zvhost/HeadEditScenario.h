// zvhost's head-editor scenario: the custom-head frame package fetched from the scripted
// server and the loopback HTTP server, then a picture edited into a framed, shaded head.
//
//   zvhost headedit [--in FILE] [--out FILE] [--module PATH]
//
// The host serves the module's frame-package manager and store (loaded from the built
// module), asks for the package state (command 467, sub-command 1), and the package is
// downloaded, checked against its digest, unpacked and stored. The editing core then
// loads the picture (by default the sample of the host skin), has it selected, rotated,
// filtered, framed and shaded, writes the editing area as a PNG and saves the result as
// a JPEG (by default ./zvhost-headedit.jpg). A second check serves a package with an
// entry that climbs out of its folder: it is refused and the frames stay. The editor
// control that will host the core is not built yet, so the scenario drives the core
// from the module's code linked into zvhost.
//
// argv[1] is "headedit". Exit status 0 when every step succeeded, 1 otherwise, 2 for a
// usage error.
#pragma once

int RunHeadEditScenario(int argc, char** argv);
