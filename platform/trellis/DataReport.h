// The host's data reports: statistics records that the host's report service sends to
// the server. A report is a set of named values (Util::DataReport::SetDataDWord) under a
// 32-bit report id; the codec registered for that id declares which values the report
// carries and under which tags, and the service encodes them as tag-length-value
// records through the codec (IRZDataReportCodecExt::CodecTLV).
//
// Records, in the order the codec declared its fields: tag (WORD), length of the value
// in bytes (WORD), the value; numbers big-endian. A word field's value is the low 16
// bits of the value set for its key; a field whose key holds no value is left out.
#pragma once

#include <string>
#include <vector>

#include "com/Com.h"
#include "com/MethodList.h"
#include "trellis/RZData.h"

// The codec interface of the report service.
//  1. CodecTLV(report id, values, out): declares the report's fields (Code) and writes the
//     records of values (the report's bag of values) into out: S_OK; S_FALSE and nothing
//     written when the codec declares no field for the id; E_INVALIDARG for a null out.
//  2. the codec's destructor in the host's table of operations (not called through COM).
//  3. Code(report id): the codec declares the fields of the report (CodeWord and its
//     kin); nothing for a report it does not know.
#define ZV_METHODS_IRZDataReportCodecExt(X, I)                                                          \
  X(HRESULT, CodecTLV, (DWORD reportId, IRZData * values, IRZBuffer * out), (reportId, values, out)) \
  ZV_SLOT(X, I, 2)                                                                                      \
  X(HRESULT, Code, (DWORD reportId), (reportId))
ZV_DECLARE_INTERFACE(IRZDataReportCodecExt, IUnknown, "35469066-112F-4CFC-9B97-87D453DE3067",
                     ZV_METHODS_IRZDataReportCodecExt)

// The declarations of one codec and their encoding (the working part of
// CRZDataReportCodecBase).
class CRZDataReportFields {
 public:
  struct Field {
    WORD tag = 0;
    std::u16string key;
  };
  // Declares a 16-bit field.
  void CodeWord(WORD tag, LPCWSTR key);
  void ClearFields() { m_fields.clear(); }
  const std::vector<Field>& Fields() const { return m_fields; }
  // The records of values for the declared fields into out (see the file comment).
  HRESULT EncodeTLV(IRZData* values, IRZBuffer* out) const;

 private:
  std::vector<Field> m_fields;
};

// The host's report codec base over Base, the codec's COM base (which answers
// IRZDataReportCodecExt): the class writes Code with CodeWord and inherits CodecTLV.
template <class Base>
class CRZDataReportCodecBase : public Base, protected CRZDataReportFields {
 public:
  HRESULT STDMETHODCALLTYPE CodecTLV(DWORD reportId, IRZData* values, IRZBuffer* out) override {
    if (!out) return E_INVALIDARG;
    ClearFields();
    const HRESULT hr = this->Code(reportId);
    if (FAILED(hr)) return hr;
    return EncodeTLV(values, out);
  }
  // What the codec declared in its last CodecTLV, for tests.
  const std::vector<Field>& DeclaredFields() const { return Fields(); }

 protected:
  ~CRZDataReportCodecBase() override = default;
};

namespace Util::DataReport {
// Registers codec for the report reportId (flag is the service's, passed through; the
// service keeps a reference). FALSE for a null codec or an id that has a codec already.
BOOL RegisterCodec(DWORD reportId, DWORD flag, IRZDataReportCodecExt* codec);
// Removes every registration of codec; FALSE when it had none.
BOOL UnRegisterCodec(IRZDataReportCodecExt* codec);
// The value of key in the report reportId (replacing an earlier one). FALSE for a null key.
BOOL SetDataDWord(DWORD reportId, LPCWSTR key, DWORD value);
}  // namespace Util::DataReport
