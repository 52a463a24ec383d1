/*
 * Builds the JSON answers of a fake paged portal list and registers them on a FakeHttpServer for
 * tests. A request's limit and offset are read from its target, PortalListAnswer cuts that page
 * out of the records, and PortalEnvelope wraps it with offset, limit and count. ServePortalList
 * routes these answers, and ServeEscapedPortalList first passes each one through
 * EscapedAsServersWrite. PrettyPrinted, MovedList and WithStray reshape answers or record lists so
 * tests can feed variants of a page: reindented, shifted between requests, or with a record
 * outside the results list.
 */
#include "support/FakePortal.h"

#include <QUrlQuery>
#include <algorithm>
#include <memory>

PortalQuery ReadPortalQuery(const QString& target)
{
    PortalQuery query;
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return query;
    const QUrlQuery items(target.mid(mark + 1));
    // A value that is missing, not a whole number or negative leaves that member as PortalQuery
    // holds it.
    bool ok = false;
    const qint64 limit = items.queryItemValue("limit").toLongLong(&ok);
    if (ok && limit >= 0)
        query.Limit = limit;
    const qint64 offset = items.queryItemValue("offset").toLongLong(&ok);
    if (ok && offset >= 0)
        query.Offset = offset;
    return query;
}

QByteArray PortalEnvelope(PortalQuery echo, qint64 count, const std::vector<QByteArray>& records, qint64 first,
                          qint64 last)
{
    QByteArray text = "{\"offset\":" + QByteArray::number(echo.Offset);
    // A negative limit or count leaves its member out, so the envelope names only what the caller
    // passes.
    if (echo.Limit >= 0)
        text += ",\"limit\":" + QByteArray::number(echo.Limit);
    if (count >= 0)
        text += ",\"count\":" + QByteArray::number(count);
    text += ",\"results\":[";
    // With 5 records, first 3 and last 10 give records 3 and 4. First 7 gives an empty list, while
    // offset still echoes the request.
    first = std::clamp<qint64>(first, 0, qint64(records.size()));
    last = std::clamp<qint64>(last, first, qint64(records.size()));
    for (qint64 i = first; i < last; ++i) {
        text += i > first ? ",\n" : "\n";
        text += records[size_t(i)];
    }
    return text + "\n]}";
}

QByteArray PortalListAnswer(const std::vector<QByteArray>& records, const QString& target)
{
    const PortalQuery query = ReadPortalQuery(target);
    const qint64 total = qint64(records.size());
    // With a non-negative limit the page ends at offset plus limit, capped at the total: 5
    // records, offset 2 and limit 2 give records 2 and 3, with count 5.
    const qint64 last = query.Limit < 0 ? total : std::min(total, query.Offset + query.Limit);
    return PortalEnvelope(query, total, records, query.Offset, last);
}

QByteArray PrettyPrinted(const QByteArray& answer, bool breakAfterColons)
{
    // The members keep their order (a JSON writer would sort them): only
    // blanks and line breaks are put between the tokens.
    QByteArray out;
    int depth = 0;
    bool inString = false;
    auto lineBreak = [&out](int indent) { out += '\n' + QByteArray(2 * indent, ' '); };
    for (qsizetype i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (inString) {
            out += c;
            // An escaped character is copied with its backslash, so an escaped quote does not end
            // the string.
            if (c == '\\' && i + 1 < answer.size())
                out += answer[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            out += c;
            break;
        case '{':
        case '[':
            out += c;
            lineBreak(++depth);
            break;
        case '}':
        case ']':
            lineBreak(--depth);
            out += c;
            break;
        case ',':
            out += c;
            lineBreak(depth);
            break;
        case ':':
            out += ':';
            if (breakAfterColons)
                lineBreak(depth + 1);
            else
                out += ' ';
            break;
        // Whitespace outside strings is dropped so the input's own layout does not mix with the
        // new two-space indentation.
        case ' ':
        case '\n':
        case '\r':
        case '\t':
            break;
        default:
            out += c;
        }
    }
    return out + '\n';
}

std::vector<QByteArray> MovedList(const std::vector<QByteArray>& records, qint64 lostAtFront,
                                  const std::vector<QByteArray>& gainedAtEnd)
{
    // The front loss is clamped to the list: [a, b, c] with one lost and [d] gained give [b, c,
    // d], and five lost give just [d].
    const auto from = records.begin() + std::clamp<qint64>(lostAtFront, 0, qint64(records.size()));
    std::vector<QByteArray> moved(from, records.end());
    moved.insert(moved.end(), gainedAtEnd.begin(), gainedAtEnd.end());
    return moved;
}

namespace {
// Serves the pages of `records`, each as `written` writes the answer.
void ServeWrittenPortalList(FakeHttpServer& server, const QString& path, std::vector<QByteArray> records,
                            QByteArray (*written)(const QByteArray&))
{
    // Copies of the handler share the records through the pointer instead of each holding the
    // vector.
    auto shared = std::make_shared<const std::vector<QByteArray>>(std::move(records));
    // Only targets with a query string after the path are routed here; a null writer sends the
    // answer as built.
    server.RoutePrefix(path + "?", [shared, written](const QString& target) {
        const QByteArray answer = PortalListAnswer(*shared, target);
        return FakeResponse::Ok(written ? written(answer) : answer, "application/json");
    });
}
}

void ServePortalList(FakeHttpServer& server, const QString& path, std::vector<QByteArray> records)
{
    ServeWrittenPortalList(server, path, std::move(records), nullptr);
}

QByteArray EscapedAsServersWrite(const QByteArray& answer)
{
    const QString text = QString::fromUtf8(answer);
    QByteArray out;
    out.reserve(answer.size() + answer.size() / 4);
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!inString) {
            inString = c == u'"';
            out += char(c.unicode());
            continue;
        }
        if (c == u'\\' && i + 1 < text.size()) {
            out += '\\';
            out += char(text[++i].unicode());
        } else if (c == u'"') {
            inString = false;
            out += '"';
        } else if (c == u'/') {
            out += "\\/";
        } else if (c.unicode() >= 0x80) {
            out += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        } else {
            out += char(c.unicode());
        }
    }
    return out;
}

void ServeEscapedPortalList(FakeHttpServer& server, const QString& path, std::vector<QByteArray> records)
{
    ServeWrittenPortalList(server, path, std::move(records), EscapedAsServersWrite);
}

const std::vector<StrayPlace> StrayPlaces = {
    {"in a nested results list before the list", R"("meta":{"results":[%1]})", true},
    {"in an object under another key before the list", R"("meta":{"x":%1})", true},
    {"in a list under another key before the list", R"("other":[%1])", true},
    {"in a nested results list after the list", R"("meta":{"results":[%1]})", false},
    {"in an object under another key after the list", R"("meta":{"x":%1})", false},
    {"in a list under another key after the list", R"("other":[%1])", false},
};

QByteArray WithStray(const QByteArray& page, const QByteArray& record, const StrayPlace& place)
{
    // The page must start with { and end with } with nothing after it. A stray before the list
    // goes ahead of offset, and one after goes behind results.
    const QByteArray member = QByteArray(place.Member).replace("%1", record);
    // The envelope opens with its offset and closes with the list.
    if (place.BeforeList)
        return "{" + member + "," + page.mid(1);
    return page.chopped(1) + "," + member + "}";
}
