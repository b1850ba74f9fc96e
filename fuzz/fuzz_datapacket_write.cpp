// Data packet writer: a store of fuzzed fields and values is either written
// as a packet that reads back to the same values and change log, or refused
// because one of its texts holds a character XML cannot carry.
#include "DataPacketXml.h"
#include "FuzzCheck.h"
#include "XmlInput.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDateTime>

#include <cmath>

namespace {

// Draws a length first, then one UTF-16 unit at a time; the text comes out shorter than drawn when
// the input runs dry. Control characters and lone surrogates can occur, which lets the fuzzer
// reach the writer's refusal path as well as its normal one.
QString fuzzText(FuzzedDataProvider &in, size_t maxUnits)
{
    const size_t units = in.ConsumeIntegralInRange<size_t>(0, maxUnits);
    QString text;
    for (size_t i = 0; i < units && in.remaining_bytes() > 0; ++i) {
        // Mostly ASCII, sometimes anything in UTF-16 (surrogates included).
        const bool wide = in.ConsumeIntegralInRange<int>(0, 7) == 0;
        text +=
            QChar(wide ? in.ConsumeIntegral<char16_t>() : char16_t(in.ConsumeIntegralInRange<int>(0, 127)));
    }
    return text;
}

// Builds a value of the variant type that belongs to the field type, or NULL in about one case of
// six. An exhausted provider returns the lower bound of a range, here 0, so the values left over
// once the input is used up are NULL.
QVariant fuzzValue(FuzzedDataProvider &in, FieldType type)
{
    if (in.ConsumeIntegralInRange<int>(0, 5) == 0)
        return {}; // NULL
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: return fuzzText(in, 24);
    case FieldType::Guid:
        // The number fills the last group as twelve zero-padded hex digits: 255 gives
        // {00000000-0000-0000-0000-0000000000FF}.
        return QStringLiteral("{00000000-0000-0000-0000-%1}")
            .arg(in.ConsumeIntegral<quint32>(), 12, 16, QLatin1Char('0'))
            .toUpper();
    case FieldType::Integer: return in.ConsumeIntegral<qint32>();
    case FieldType::SmallInt: return int(in.ConsumeIntegral<qint16>());
    case FieldType::Boolean: return in.ConsumeBool();
    case FieldType::Float:
    case FieldType::Currency: {
        const double d = in.ConsumeFloatingPoint<double>();
        // NaN and the infinities become NULL, so only finite numbers reach the writer.
        return std::isfinite(d) ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime:
        // Stopping at day 28 keeps the date valid in each month, February included, and UTC leaves
        // no local times skipped by daylight saving.
        return QDateTime(QDate(in.ConsumeIntegralInRange<int>(1, 9999), in.ConsumeIntegralInRange<int>(1, 12),
                               in.ConsumeIntegralInRange<int>(1, 28)),
                         QTime(in.ConsumeIntegralInRange<int>(0, 23), in.ConsumeIntegralInRange<int>(0, 59),
                               in.ConsumeIntegralInRange<int>(0, 59), in.ConsumeIntegralInRange<int>(0, 999)),
                         Qt::UTC);
    case FieldType::Date:
        return QDate(in.ConsumeIntegralInRange<int>(1, 9999), in.ConsumeIntegralInRange<int>(1, 12),
                     in.ConsumeIntegralInRange<int>(1, 28));
    case FieldType::Time:
        return QTime(in.ConsumeIntegralInRange<int>(0, 23), in.ConsumeIntegralInRange<int>(0, 59),
                     in.ConsumeIntegralInRange<int>(0, 59), in.ConsumeIntegralInRange<int>(0, 999));
    case FieldType::Blob: {
        const std::string bytes = in.ConsumeRandomLengthString(32);
        // The size is passed along so that zero bytes inside the blob are kept.
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    case FieldType::DataSet: return {};
    }
    return {};
}

// Tells whether a refused write lacked its one permitted cause. It looks at field names,
// parameters, and the current and original values of the rows; values that are not strings, NULL
// among them, are passed over.
bool allXmlText(const RowStore &store)
{
    for (const FieldDef &d : store.fieldDefs()) {
        if (!XmlInput::isXmlText(d.name))
            return false;
        for (const FieldDef::Param &p : d.params)
            if (!XmlInput::isXmlText(p.name) || !XmlInput::isXmlText(p.value) || !XmlInput::isXmlText(p.type))
                return false;
    }
    for (int id : store.order())
        for (const auto &values : {store.rowValues(id), store.originalValues(id)})
            for (const QVariant &v : values)
                if (v.typeId() == QMetaType::QString && !XmlInput::isXmlText(v.toString()))
                    return false;
    return true;
}

// Compares two rows column by column. NULL matches only NULL, and other values are compared by the
// rules of the field's type; defs must have an entry for each column.
bool sameValues(const std::vector<QVariant> &a, const std::vector<QVariant> &b, const FieldDefs &defs)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].isValid() != b[i].isValid() ||
            (a[i].isValid() && !FieldTypes::equal(a[i], b[i], defs[i].type)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    static const FieldType kTypes[] = {FieldType::String,   FieldType::Integer, FieldType::SmallInt,
                                       FieldType::Boolean,  FieldType::Float,   FieldType::Currency,
                                       FieldType::DateTime, FieldType::Date,    FieldType::Time,
                                       FieldType::Memo,     FieldType::Guid,    FieldType::Blob};
    FieldDefs defs;
    const int fieldCount = in.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < fieldCount; ++i) {
        FieldDef def(fuzzText(in, 12), in.PickValueInArray(kTypes));
        // A blank name, or one an earlier field already has, gives way to one made from the
        // position: the third field becomes F2.
        if (def.name.trimmed().isEmpty() || FieldTypes::indexOf(defs, def.name) >= 0)
            def.name = QStringLiteral("F%1").arg(i);
        def.linkField = in.ConsumeIntegralInRange<int>(0, 9) == 0;
        def.hidden = def.linkField;
        if (in.ConsumeIntegralInRange<int>(0, 4) == 0)
            def.params.push_back({fuzzText(in, 8) + QStringLiteral("P"), fuzzText(in, 8),
                                  QStringLiteral("string"), in.ConsumeBool()});
        defs.push_back(std::move(def));
    }
    RowStore store(defs);
    const int rows = in.ConsumeIntegralInRange<int>(0, 6);
    for (int r = 0; r < rows; ++r) {
        std::vector<QVariant> values;
        for (const FieldDef &d : defs)
            values.push_back(fuzzValue(in, d.type));
        static const RowStatus kStates[] = {RowStatus::Unmodified, RowStatus::Inserted, RowStatus::Deleted,
                                            RowStatus::Modified};
        const RowStatus status = in.PickValueInArray(kStates);
        std::vector<QVariant> original;
        // A modified row gets original values drawn independently of the current ones, and a
        // deleted row gets a copy of its current ones. Unmodified and inserted rows have none. The
        // copy has to be taken here, because values is moved away just below.
        if (status == RowStatus::Modified)
            for (const FieldDef &d : defs)
                original.push_back(fuzzValue(in, d.type));
        else if (status == RowStatus::Deleted)
            original = values;
        store.appendLoggedRow(std::move(values), status, std::move(original));
    }
    store.touch();

    QString error;
    const QByteArray xml = DataPacketXml::write(store, &error);
    // An empty result is the sign of a refusal. The check runs one way: a store holding doubtful
    // text may still be written, but then it has to pass the read-back checks below.
    if (xml.isEmpty()) {
        FUZZ_CHECK(!error.isEmpty(), "a refused write says why");
        FUZZ_CHECK(!allXmlText(store), "only text XML cannot carry is refused");
        return 0;
    }
    const auto back = DataPacketXml::read(xml, &error);
    // FUZZ_CHECK aborts on failure, so the lines below can rely on it: back is not null, and the
    // equal row and field counts make the shared indexes valid.
    FUZZ_CHECK(back != nullptr, "what is written reads back");
    FUZZ_CHECK(back->order().size() == store.order().size(), "every row reads back");
    const FieldDefs &readDefs = back->fieldDefs();
    FUZZ_CHECK(readDefs.size() == defs.size(), "every field reads back");
    for (size_t i = 0; i < defs.size(); ++i) {
        FUZZ_CHECK(readDefs[i].name == defs[i].name, "field names read back");
        FUZZ_CHECK(readDefs[i].linkField == defs[i].linkField, "link fields read back");
        FUZZ_CHECK(readDefs[i].params.size() == defs[i].params.size(), "field parameters read back");
    }
    // Rows are paired by their position in the order, since a row's id need not be the same in
    // both stores.
    for (size_t k = 0; k < store.order().size(); ++k) {
        const int a = store.order()[k];
        const int b = back->order()[k];
        FUZZ_CHECK(store.status(a) == back->status(b), "row states read back");
        FUZZ_CHECK(sameValues(store.rowValues(a), back->rowValues(b), defs), "values read back");
        // A deleted row needs no such check: its originals were a copy of the current values,
        // which have just been compared.
        if (store.status(a) == RowStatus::Modified)
            FUZZ_CHECK(sameValues(store.originalValues(a), back->originalValues(b), defs),
                       "original values read back");
    }
    return 0;
}
