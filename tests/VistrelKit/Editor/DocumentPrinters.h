#pragma once

#include "VistrelKit/Editor/CaptureRecord.h"
#include "VistrelKit/Editor/DocumentJson.h"

#include <ostream>

// Readable failure messages: documents and records print as their JSON.
namespace orbel::vistrel {

inline void PrintTo(const EditDocument& document, std::ostream* os) {
    const auto bytes = json::encodeCompact(document);
    *os << (bytes ? bytes->toStdString() : std::string("<not encodable>"));
}

inline void PrintTo(const CaptureRecord& record, std::ostream* os) {
    const auto bytes = record.encode();
    *os << (bytes ? bytes->toStdString() : std::string("<not encodable>"));
}

} // namespace orbel::vistrel
