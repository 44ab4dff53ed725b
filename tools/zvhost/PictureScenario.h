// zvhost's picture scenario: the head-picture editor's filter engine run on one picture.
//
//   zvhost picture --list
//   zvhost picture [--in FILE] [--filter NAME] [--out FILE]
//
// --list prints the filter menu (row, name, filter index). Otherwise the picture (by
// default the sample that ships with the host skin) is decoded, the filter named by its
// menu name is applied (by default the first row that filters), and the result is
// written as a JPEG (by default ./zvhost-picture.jpg). Names match without regard to
// case, as the short name ("GrayLomo") or the full string-bundle key. The filter package
// generated at build time is copied into the world's "GlobalDataMisc:" storage, where
// the engine expects it.
//
// argv[1] is "picture". Answers the exit status: 0 done, 1 a failure (message on
// stderr), 2 a usage error.
#pragma once

int RunPictureScenario(int argc, char** argv);
