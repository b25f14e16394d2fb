/*
 * Measures how long a bare read, parse, rewrite and save of a JSON file takes, as a lower bound to
 * compare with. run times the four steps in turn with one stopwatch, restarted between them. The
 * bytes become a simdjson DOM, emit walks that tree into RapidJSON's writer, and the finished
 * buffer goes to disk. A failing step ends the process through fail, so a returned Run has all its
 * figures.
 */
#include "support/JsonFloor.h"

#include "support/Measure.h"

#include <QSaveFile>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void emit(Writer& writer, simdjson::dom::element value) {
    using Type = simdjson::dom::element_type;
    switch (value.type()) {
    case Type::ARRAY: {
        simdjson::dom::array array;
        if (value.get(array))
            return; // the type was just checked
        writer.StartArray();
        for (simdjson::dom::element item : array)
            emit(writer, item);
        writer.EndArray();
        break;
    }
    case Type::OBJECT: {
        simdjson::dom::object object;
        if (value.get(object))
            return;
        writer.StartObject();
        for (simdjson::dom::key_value_pair member : object) {
            // Passing the length keeps a key with an embedded NUL whole.
            writer.Key(member.key.data(), rapidjson::SizeType(member.key.size()));
            emit(writer, member.value);
        }
        writer.EndObject();
        break;
    }
    // Whole numbers have their own cases because Double would write 120 back as 120.0. The switch
    // has settled the type, which is what makes value_unsafe valid here and below.
    case Type::INT64:
        writer.Int64(value.get_int64().value_unsafe());
        break;
    case Type::UINT64:
        writer.Uint64(value.get_uint64().value_unsafe());
        break;
    case Type::DOUBLE:
        writer.Double(value.get_double().value_unsafe());
        break;
    case Type::STRING: {
        const std::string_view text = value.get_string().value_unsafe();
        writer.String(text.data(), rapidjson::SizeType(text.size()));
        break;
    }
    case Type::BOOL:
        writer.Bool(value.get_bool().value_unsafe());
        break;
    case Type::NULL_VALUE:
        writer.Null();
        break;
    }
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

} // namespace

JsonFloor::Run JsonFloor::run(const QString& source, const QString& target) {
    Run run;
    // The stopwatch starts itself when constructed, so the read step needs no start().
    Measure::Stopwatch stopwatch;
    simdjson::padded_string bytes;
    if (simdjson::padded_string::load(source.toStdString()).get(bytes))
        fail("The floor could not read db.json.");
    run.read = stopwatch.wallMs();

    stopwatch.start();
    // The parser owns the tree that root points into, so it must live until emit is done.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(bytes).get(root))
        fail("The floor could not parse db.json.");
    run.parse = stopwatch.wallMs();

    stopwatch.start();
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    emit(writer, root);
    run.write = stopwatch.wallMs();

    stopwatch.start();
    QSaveFile file(target);
    // QSaveFile writes a temporary file that commit renames over the target, so both are in the
    // save time and a failure leaves an existing target as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.GetString(), qint64(buffer.GetSize())) < 0 ||
        !file.commit())
        fail("The floor could not write its file.");
    run.save = stopwatch.wallMs();
    run.bytes = qint64(buffer.GetSize());
    return run;
}
