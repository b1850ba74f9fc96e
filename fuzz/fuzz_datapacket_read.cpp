// Data packet reader: any input is either refused with a reason, or read into
// a store that writes as a packet which reads back to the same packet.
#include "DataPacketXml.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    DataPacketXml::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxRows = 10000;
    QString error;
    const auto store = DataPacketXml::read(xml, &error, limits);
    if (!store) {
        FUZZ_CHECK(!error.isEmpty(), "a refused packet says why");
        return 0;
    }
    // What the reader let in, the writer can carry.
    QString writeError;
    const QByteArray written = DataPacketXml::write(*store, &writeError);
    FUZZ_CHECK(!written.isEmpty(), "a packet that was read can be written");
    const auto again = DataPacketXml::read(written, &error);
    FUZZ_CHECK(again != nullptr, "a written packet reads back");
    FUZZ_CHECK(DataPacketXml::write(*again) == written, "write(read(write(p))) == write(p)");
    FUZZ_CHECK(again->order().size() == store->order().size(), "the rows survive the round trip");
    return 0;
}
