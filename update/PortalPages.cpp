#include "update/PortalPages.h"
#include "framework/Text.h"
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

namespace {

// A long list is worked through in parts of about this many entries, by
// as many threads as the machine runs at once, eight at most.
constexpr qsizetype PartSize = 1250;
constexpr qsizetype MostParts = 8;

// A form of the value that two equal values share whatever the bytes that
// sent them (blanks, key order, escapes): a type tag, then the content,
// texts and members with their lengths, so no two values run together.
void AppendCanonical(const QJsonValue& value, QByteArray& out)
{
    auto appendSize = [&out](qsizetype n) {
        const qint64 size = n;
        out.append(reinterpret_cast<const char*>(&size), sizeof size);
    };
    auto appendText = [&](const QString& text) {
        appendSize(text.size());
        out.append(reinterpret_cast<const char*>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
    };
    switch (value.type()) {
    case QJsonValue::Null:
        out.append('n');
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? 't' : 'f');
        break;
    case QJsonValue::Double: {
        out.append('d');
        const double number = value.toDouble();
        out.append(reinterpret_cast<const char*>(&number), sizeof number);
        break;
    }
    case QJsonValue::String:
        out.append('s');
        appendText(value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out.append('a');
        appendSize(array.size());
        for (const QJsonValue& item : array)
            AppendCanonical(item, out);
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out.append('o');
        appendSize(object.size());
        // The members come in the order of their keys.
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            appendText(it.key());
            AppendCanonical(it.value(), out);
        }
        break;
    }
    case QJsonValue::Undefined:
        out.append('u');
        break;
    }
}

size_t ContentKey(const QJsonValue& value, QByteArray& canonical)
{
    canonical.clear();
    AppendCanonical(value, canonical);
    return qHash(canonical, 0);
}

// How many parts a list of `n` entries is worked through in.
qsizetype PartsOf(qsizetype n)
{
    static const qsizetype most = std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()), 1, MostParts);
    return std::clamp<qsizetype>(n / PartSize, 1, most);
}

// The keys of the entries that are objects, in order. Hashing takes about
// as long as reading the page, so a long list is hashed in parts by helper
// threads, each on a copy of its own (the copies share the data, which all
// of them only read).
std::vector<size_t> RecordKeysOf(const QJsonArray& entries)
{
    const qsizetype n = entries.size();
    const qsizetype parts = PartsOf(n);
    std::vector<std::vector<size_t>> partKeys(static_cast<size_t>(parts));
    RunInParts(parts, [&](qsizetype p) {
        const QJsonArray list = entries;
        std::vector<size_t>& keys = partKeys[size_t(p)];
        keys.reserve(size_t(n / parts + 1));
        QByteArray canonical;
        for (qsizetype i = n * p / parts; i < n * (p + 1) / parts; ++i) {
            const QJsonValue entry = list.at(i);
            if (entry.isObject())
                keys.push_back(ContentKey(entry, canonical));
        }
    });
    std::vector<size_t> keys = std::move(partKeys.front());
    for (size_t p = 1; p < partKeys.size(); ++p)
        keys.insert(keys.end(), partKeys[p].begin(), partKeys[p].end());
    return keys;
}

}

namespace {

bool IsJsonBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

qsizetype SkipBlanks(const QByteArray& text, qsizetype i)
{
    while (i < text.size() && IsJsonBlank(text[i]))
        ++i;
    return i;
}

// The end of the string whose opening quote is at `i`.
qsizetype SkipString(const QByteArray& text, qsizetype i)
{
    const char* s = text.constData();
    const qsizetype n = text.size();
    for (++i; i < n; ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i + 1;
    }
    return n;
}

// The end of the value that starts at `i`: a string, an object or list with
// everything inside it, or a bare word (the decoding may have dropped the
// comma after it, so a quote ends it as well).
qsizetype SkipValue(const QByteArray& text, qsizetype i)
{
    const char* s = text.constData();
    const qsizetype n = text.size();
    if (i >= n)
        return n;
    if (s[i] == '"')
        return SkipString(text, i);
    if (s[i] == '{' || s[i] == '[') {
        int depth = 0;
        while (i < n) {
            const char c = s[i];
            if (c == '"') {
                i = SkipString(text, i);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return n;
    }
    while (i < n && !IsJsonBlank(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != '"')
        ++i;
    return i;
}

// Whether a key (its quotes included) reads `name` as the JSON reader reads
// it, escapes decoded: the reader itself reads a key with escapes.
// A key (its quotes included) with its escapes decoded as the JSON reader
// decodes them; empty when it is no JSON string.
QString KeyAsRead(QByteArrayView key)
{
    const QJsonDocument read = QJsonDocument::fromJson("[" + key.toByteArray() + "]");
    return read.isArray() ? read.array().at(0).toString() : QString();
}

bool ReadsKey(QByteArrayView key, QLatin1StringView name)
{
    if (key.size() == name.size() + 2 && key.front() == '"' && key.back() == '"'
        && key.sliced(1, name.size()) == QByteArrayView(name.data(), name.size()))
        return true;
    return key.contains('\\') && KeyAsRead(key) == name;
}

// The end of the list whose opening bracket is at `i`, each entry's span
// appended to `entries`; -1 when the list is cut off or holds what is no
// value where an entry should begin.
qsizetype WalkListEntries(const QByteArray& text, qsizetype i, std::vector<TTextSpan>& entries)
{
    for (++i;;) {
        i = SkipBlanks(text, i);
        if (i >= text.size())
            return -1;
        const char c = text[i];
        if (c == ']')
            return i + 1;
        if (c == ',') {
            ++i;
            continue;
        }
        const qsizetype end = SkipValue(text, i);
        if (end == i)
            return -1;   // a closing brace or a colon: nothing that starts a value
        entries.push_back({i, end});
        i = end;
    }
}

// Walks the members of the object the text holds, in order: `member` gets
// each key as written (quotes included) and where its value begins, and
// returns where the value ends, or -1 to stop the walk. False when stopped,
// or when the text is no object as far as the walk can tell (cut off,
// another value, a key without its colon). A UTF-8 byte order mark before
// it is passed over, as the JSON reader passes it.
bool ForEachMember(const QByteArray& text, const std::function<qsizetype(QByteArrayView key, qsizetype valueAt)>& member)
{
    qsizetype i = SkipBlanks(text, text.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    if (i >= text.size() || text[i] != '{')
        return false;
    ++i;
    while (true) {
        i = SkipBlanks(text, i);
        if (i >= text.size())
            return false;
        if (text[i] == '}')
            return true;
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text[i] != '"')
            return false;
        const qsizetype keyAt = i;
        i = SkipString(text, i);
        const QByteArrayView key = QByteArrayView(text).sliced(keyAt, i - keyAt);
        i = SkipBlanks(text, i);
        if (i >= text.size() || text[i] != ':')
            return false;
        i = member(key, SkipBlanks(text, i + 1));
        if (i < 0)
            return false;
    }
}

}

TPortalPage ReadPortalPage(const QByteArray& body)
{
    TPortalPage page;
    // The JSON reader needs UTF-8; a body in Windows-1252 is read as the
    // text decoding reads it. The structure itself is ASCII either way.
    const QByteArray json = IsValidUtf8(body) ? body : DecodeWindows1252(body).toUtf8();
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return page;
    const QJsonObject answer = document.object();
    const QJsonValue results = answer.value(QLatin1String("results"));
    if (!results.isArray())
        return page;
    // The reader keeps the last of two members of one name; a second count
    // is found in the text only.
    int counts = 0;
    ForEachMember(json, [&](QByteArrayView key, qsizetype valueAt) -> qsizetype {
        counts += ReadsKey(key, QLatin1StringView("count")) ? 1 : 0;
        return counts < 2 ? SkipValue(json, valueAt) : -1;
    });
    if (counts > 1)
        return page;
    page.IsList = true;
    const QJsonValue count = answer.value(QLatin1String("count"));
    if (count.isDouble()) {
        const double number = count.toDouble();
        if (number >= 0 && number < 9.0e15 && std::floor(number) == number)
            page.Count = qint64(number);
    }
    const QJsonArray entries = results.toArray();
    page.Results = entries;
    page.Entries = entries.size();
    page.RecordKeys = RecordKeysOf(entries);
    if (!entries.isEmpty()) {
        QByteArray canonical;
        const QJsonValue first = entries.first();
        page.FirstIsRecord = first.isObject();
        page.FirstKey = page.FirstIsRecord ? page.RecordKeys.front() : ContentKey(first, canonical);
        const QJsonValue last = entries.last();
        page.LastKey = last.isObject() ? page.RecordKeys.back() : ContentKey(last, canonical);
    }
    return page;
}

std::optional<TResultsText> ResultsListText(const QByteArray& decoded)
{
    std::optional<TResultsText> list;
    bool heldSomething = false;   // a "results" so far holds more than an empty list
    const bool walked = ForEachMember(decoded, [&](QByteArrayView key, qsizetype valueAt) -> qsizetype {
        if (!ReadsKey(key, QLatin1StringView("results")))
            return SkipValue(decoded, valueAt);
        // A later "results" replaces an earlier one in the JSON reader, but
        // the text of the earlier one stays; and a key that lost the comma
        // before its closing quote reads "results" here only. Either way the
        // text cannot show which list is the reader's, unless every earlier
        // one is an empty list.
        if (heldSomething)
            return -1;
        list.reset();
        if (valueAt >= decoded.size() || decoded[valueAt] != '[') {
            heldSomething = true;
            return SkipValue(decoded, valueAt);
        }
        // The entries are found in the one pass that finds the list's end.
        TResultsText found;
        const qsizetype end = WalkListEntries(decoded, valueAt, found.Entries);
        if (end < 0)
            return -1;
        found.List = {valueAt, end};
        heldSomething = !found.Entries.empty();
        list = std::move(found);
        return end;
    });
    return walked ? list : std::nullopt;
}

QStringList KeysWrittenWithEscapes(QByteArrayView entry)
{
    const QByteArray text = QByteArray::fromRawData(entry.data(), entry.size());
    QStringList keys;
    ForEachMember(text, [&](QByteArrayView key, qsizetype valueAt) -> qsizetype {
        if (key.contains('\\'))
            keys << KeyAsRead(key);
        return SkipValue(text, valueAt);
    });
    return keys;
}

void RunInParts(qsizetype parts, const std::function<void(qsizetype part)>& work)
{
    std::vector<std::future<void>> others;
    for (qsizetype p = 1; p < parts; ++p)
        others.push_back(std::async(std::launch::async, work, p));
    work(0);
    for (auto& other : others)
        other.get();
}

bool ReadPageEntries(const QByteArray& decoded, const TResultsText& list, const TPortalPage& page,
                     const TEntryReader& read, bool inParts)
{
    const qsizetype n = page.Results.size();
    if (qsizetype(list.Entries.size()) != n)
        return false;
    std::atomic<bool> sound = true;
    // As the hashing of the records: the parts share the reader's data, each
    // on a copy of the list of its own.
    const qsizetype parts = inParts ? PartsOf(n) : 1;
    RunInParts(parts, [&](qsizetype p) {
        const QJsonArray entries = page.Results;
        const QByteArrayView text(decoded);
        for (qsizetype i = n * p / parts; i < n * (p + 1) / parts && sound.load(std::memory_order_relaxed); ++i) {
            const TTextSpan& entry = list.Entries[size_t(i)];
            if (!read(i, text.sliced(entry.From, entry.To - entry.From), entries.at(i)))
                sound = false;
        }
    });
    return sound;
}

TPortalPaging::TStep TPortalPaging::Take(const TPortalPage& page)
{
    ++pages;
    const bool overlapping = Overlapping();
    // A later page begins with the entry received last; anything else there
    // means records moved below or above the offset since the page before.
    if (overlapping && page.Entries > 0 && page.FirstKey != lastKey)
        return TStep::Corrupt;
    const qint64 fresh = overlapping && page.Entries > 0 ? page.Entries - 1 : page.Entries;

    // Records of this page are compared with the earlier pages only: the
    // same record twice within one page is the portal's own listing.
    const size_t firstFresh = RepeatedRecords(page);
    for (size_t k = firstFresh; k < page.RecordKeys.size(); ++k)
        if (seen.contains(page.RecordKeys[k]))
            return TStep::Corrupt;
    for (size_t k = firstFresh; k < page.RecordKeys.size(); ++k)
        seen.insert(page.RecordKeys[k]);

    const qint64 arrived = received + fresh;
    if (page.Count >= arrived)
        count = page.Count;
    else if (count >= 0 && arrived > count)
        return TStep::Corrupt;   // more records than the rest of the count said before
    // A count below what has arrived is not believed; a count believed
    // earlier still stands.
    received = arrived;
    if (page.Entries > 0)
        lastKey = page.LastKey;

    // Not even the repeated entry came back: the list lost it, or the
    // portal failed to send the rest it spoke of (by its count, or by a
    // full page before).
    if (overlapping && page.Entries == 0)
        return TStep::Corrupt;
    // Nothing past the repeated entry while the count believed so far says
    // more than have arrived: the portal stopped short of the rest, whether
    // this page repeats that count, drops it or gives a lower one.
    if (overlapping && fresh == 0 && count > received)
        return TStep::Corrupt;
    const bool more = fresh > 0 && (count >= 0 ? count > received : page.Entries >= limit);
    if (!more)
        return TStep::Done;
    if (pages >= pageCap)
        return TStep::Corrupt;
    return TStep::Next;
}
