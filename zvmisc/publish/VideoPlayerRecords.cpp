/*
 * Turns a video request into a slot block, then into the zero-filled byte record for the player,
 * and decodes the player's requests. Text bound for the player is cut twice, at 1023 units for the
 * slot and at 512 for the record.
 */
#include "publish/VideoPlayerRecords.h"

#include <algorithm>

namespace VideoPlayerRecords {

namespace {
void PutWord(BYTE* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}
std::uint32_t GetWord(const BYTE* at) {
  // The bytes are widened before shifting: a byte of 0x80 or more moved up by 24 would not fit a
  // signed int.
  return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
}  // namespace

std::u16string_view CutText(std::u16string_view text, std::size_t units) {
  if (text.size() <= units) return text;
  text = text.substr(0, units);
  // With a limit of 512 and a pair at indexes 511 and 512, the result is 511 units.
  if (!text.empty() && IsHighSurrogate(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string_view RequestBlock::Text(int slot) const {
  const char16_t* start = units.data() + static_cast<std::size_t>(slot) * kSlotUnits;
  // The search stops at the slot's end, so a slot without a zero never runs into the next one.
  return std::u16string_view(start, std::find(start, start + kSlotUnits, u'\0') - start);
}

RequestBlock MakeRequestBlock(const VideoPlayRequest& request) {
  RequestBlock block;
  const std::u16string_view texts[3] = {request.title, request.pageAddress, request.videoAddress};
  for (int slot = 0; slot < 3; ++slot) {
    const std::u16string_view text = CutText(texts[slot], kSlotTextUnits);
    std::copy(text.begin(), text.end(), block.units.begin() + static_cast<std::ptrdiff_t>(slot * kSlotUnits));
  }
  return block;
}

VideoPlayRequest RequestOf(const RequestBlock& block) {
  return {std::u16string(block.Text(0)), std::u16string(block.Text(1)), std::u16string(block.Text(2))};
}

Record MakePlayRecord(LONG key, DWORD hostProcessId, const RequestBlock& block) {
  Record record{};
  PutWord(&record[0], static_cast<std::uint32_t>(key));
  PutWord(&record[4], static_cast<std::uint32_t>(kCommandPlay));
  PutWord(&record[8], hostProcessId);
  for (int slot = 0; slot < 3; ++slot) {
    const std::u16string_view text = CutText(block.Text(slot), kRecordTextUnits);
    BYTE* field = &record[kRecordTextOffsets[slot]];
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Low byte first. A text of 512 units fills all 2048 bytes and leaves no zero behind it.
      field[2 * i] = static_cast<BYTE>(text[i]);
      field[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
  }
  return record;
}

Record MakeQuitRecord() {
  Record record{};
  // The key and process id stay 0 from the initialisation.
  PutWord(&record[4], static_cast<std::uint32_t>(kCommandQuit));
  return record;
}

bool ReadPlayerRequest(const void* data, std::size_t size, PlayerRequest* out) {
  if (!data || size < kRequestBytes || !out) return false;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  out->command = static_cast<LONG>(GetWord(bytes));
  out->key = static_cast<LONG>(GetWord(bytes + 4));
  return true;
}

}  // namespace VideoPlayerRecords
