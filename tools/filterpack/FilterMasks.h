// The filter package generator: every mask picture the picture filter engine names,
// drawn from simple formulas (gradients, vignettes, value noise, rings), and the sample
// portrait that ships with the stand-in host.
//
// Output is deterministic: the same program gives the same bytes on every run, so the
// package can be rebuilt at build time and compared. Nothing is read from outside.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ximage/XImage.h"

namespace FilterPack {

// Folder of the masks inside the package, with '/' separators.
constexpr const char* kMaskFolder = "FilterResources/CustomHead/";

struct MaskRecipe {
  const char* fileName;  // as the engine's slot table names it
  int width;
  int height;
};

// The recipes, one per mask file the engine reads.
const std::vector<MaskRecipe>& Recipes();

// The 24-bit picture of one recipe; invalid when the name is unknown.
CxImage RenderMask(const std::string& fileName);

// JPEG bytes of a picture (quality 90, the picture library's default); empty on failure.
std::vector<std::uint8_t> EncodeJpeg(CxImage& picture);

// Every mask, encoded, under kMaskFolder; empty when one fails to render or encode.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> PackageEntries();

// Writes the package at a local path; false on failure.
bool WriteFilterPackage(const std::string& path);

// A 400 x 400 head-and-shoulders scene: sky, sun, hills and a figure.
CxImage RenderSamplePortrait();

}  // namespace FilterPack
