// The common library's codec base for client-server commands.
//
// A codec describes one command by calling, in wire order, the field operations below
// from its SetCodeStruct (request) and SetDecodeStruct (reply). Encoding reads the named
// fields from the request bag; decoding writes them into the reply bag.
//
// Wire format (fixed by this library):
//  - numbers are big-endian (network order), at the width of their type: 2 = BYTE,
//    4 = WORD, 6 = DWORD, 17 = 64-bit;
//  - length heads are 1 (a BYTE) or 2 (a WORD) wide and count bytes for strings and
//    buffers, elements for arrays;
//  - strings are UTF-16 big-endian when EnableUnicodeString(1) is on, UTF-8 otherwise;
//  - a buffer coded with CodeBuffer has no head: the request fixes its length.
// Decoding is strict: a head that runs past the data, or a reply that ends before its
// last field, marks the codec broken (BrokenCodec with that field's name), every later
// decode step is skipped, and DecodeBuffer fails. Nothing is ever read past the end.
// Bytes after the last described field are ignored. In Unicode mode a string of an odd
// byte count is malformed. Arrays of records lie on the wire record after record, each
// with all its fields in the order of the DecodeArrayRZDataNumber calls.
// Encoding refuses (CodeRZData answers E_FAIL, BrokenField names the field) a string,
// buffer or array longer than its head can count, rather than cutting it.
#pragma once

#include <string>
#include <vector>

#include "com/Com.h"
#include "trellis/RZData.h"

enum CodecNumberType : int { CNT_BYTE = 2, CNT_WORD = 4, CNT_DWORD = 6, CNT_INT64 = 17 };
enum CodecLenHead : int { CLH_BYTE = 1, CLH_WORD = 2 };

ZV_INTERFACE(ICmdCodec, IUnknown, "9E6A1C37-2B4D-4F58-8A91-C3D7E2F40B65")
// Encodes request into a new buffer (one reference).
virtual HRESULT STDMETHODCALLTYPE CodeRZData(IRZData* request, IRZBuffer** out) = 0;
// Decodes buffer into a new reply bag (one reference); request is the bag that was sent.
// E_FAIL when the reply is malformed (see BrokenField).
virtual HRESULT STDMETHODCALLTYPE DecodeBuffer(IRZBuffer* buffer, IRZData** reply, IRZData* request) = 0;
ZV_INTERFACE_END

class CCmdCodecBase : public com::ComObject<ICmdCodec> {
 public:
  CCmdCodecBase();
  ~CCmdCodecBase() override;

  HRESULT STDMETHODCALLTYPE CodeRZData(IRZData* request, IRZBuffer** out) override;
  HRESULT STDMETHODCALLTYPE DecodeBuffer(IRZBuffer* buffer, IRZData** reply, IRZData* request) override;

  // Describe the request and the reply.
  virtual void SetCodeStruct() = 0;
  virtual void SetDecodeStruct(IRZData* reply) = 0;

  // The field that broke the last decode; empty when it did not break.
  const std::u16string& BrokenField() const { return m_brokenField; }
  bool IsBroken() const { return m_broken; }

 protected:
  // Encoding. A field missing from the request is coded as zero / empty.
  void CodeNumber(LPCWSTR name, int type);
  void CodeStringLenHead(LPCWSTR name, int head);
  void CodeBuffer(LPCWSTR name);
  void CodeBufferLenHead(LPCWSTR name, int head);
  void CodeArrayLenHead(LPCWSTR name, int head, int records);
  void CodeArrayNumber(int type);
  void CodeEndArray();

  // Decoding.
  void DecodeNumber(LPCWSTR name, int type);
  void DecodeStringLenHead(LPCWSTR name, int head);
  void DecodeBufferLenHead(LPCWSTR name, int head);
  // A buffer of exactly size bytes without a head.
  void DecodeFixedBuffer(LPCWSTR name, std::size_t size);
  // records 0: an array of numbers (then DecodeArrayNumber); 1: an array of records
  // (then one DecodeArrayRZDataNumber per record field). Closed by DecodeEndArray.
  void DecodeArrayLenHead(LPCWSTR name, int head, int records);
  void DecodeArrayNumber(int type);
  void DecodeArrayRZDataNumber(LPCWSTR field, int type);
  void DecodeEndArray();
  // The value already decoded for name (0 when none).
  ULONGLONG GetDecodeNumberUnsigned(LPCWSTR name);

  void EnableUnicodeString(int on) { m_unicode = on != 0; }
  void BrokenCodec(LPCWSTR name);

  IRZData* Request() const { return m_request; }
  IRZData* Reply() const { return m_reply; }

 private:
  struct ArrayState;
  bool Take(std::size_t n, const BYTE** p);
  bool ReadHead(int head, std::size_t* n);
  void PutNumber(ULONGLONG v, int type);
  void PutHead(std::size_t n, int head, LPCWSTR name);

  IRZData* m_request = nullptr;  // borrowed for the duration of one call
  IRZData* m_reply = nullptr;    // borrowed for the duration of one call
  std::vector<BYTE> m_out;
  const BYTE* m_in = nullptr;
  std::size_t m_inSize = 0;
  std::size_t m_pos = 0;
  bool m_unicode = false;
  bool m_broken = false;
  std::u16string m_brokenField;
  ArrayState* m_array = nullptr;
};
