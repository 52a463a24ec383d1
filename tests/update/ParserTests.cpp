// The pure parts of the data update: portal answers taken apart, the lichen
// names of substance records, the glossary page, versions and the dates text.
#include "CaseNames.h"
#include "update/Glossary.h"
#include "update/LichenUpdate.h"
#include "update/PortalPages.h"
#include "update/Reconcile.h"
#include "update/SubstanceUpdate.h"
#include "update/UpdateDates.h"
#include "update/VersionCheck.h"
#include "core/WebText.h"
#include "framework/Exceptions.h"

#include <gtest/gtest.h>
#include <set>

namespace {

QString RowText(const TLichenRow& row)
{
    // Joins the three fields with "|" so that a whole row can be compared as one string, for
    // example "Usnea hirta|usnic acid|Usnea". Field order is lichen, substance, genus in every
    // expectation below.
    return row.Lichen + "|" + row.Substance + "|" + row.Genus;
}

QStringList RowTexts(const std::vector<TLichenRow>& rows)
{
    // Keeps the rows in their given order, so an expectation checks both the content and the order
    // of the rows.
    QStringList out;
    for (const TLichenRow& row : rows)
        out << RowText(row);
    return out;
}

QByteArray SpanText(const QByteArray& text, TTextSpan span)
{
    // From is inclusive and To is exclusive, so the length is To - From. For example, the span {2,
    // 5} of "abcdef" gives "cde".
    return text.mid(span.From, span.To - span.From);
}

// A page as the updates read it: its structure by the JSON reader from the
// body as it came, its decoded text and the list found in that text.
struct ReadPage {
    // The structure is read from the raw body, while the list is searched in the decoded text. The
    // two readings can then be checked against each other, as the page tests do.
    explicit ReadPage(const QByteArray& body)
        : Page(ReadPortalPage(body)), Text(DecodeWebBodyToUtf8(body)), List(ResultsListText(Text))
    {
    }
    // The JSON reader's view of the raw body: whether it is a list, how many entries it has, its
    // record keys and its count.
    TPortalPage Page;
    // The body decoded to UTF-8. The list spans below index into this text, not into the raw body.
    QByteArray Text;
    // Members are initialised in declaration order, and this one reads Text. Text must therefore
    // stay declared above List, or List would search an unset array. It is empty when no results
    // list is found in the text.
    std::optional<TResultsText> List;
};

// Overload for the downloaded rows. Their fields are bytes and are decoded as UTF-8 here, so that
// accented names such as "Aé" compare as text.
QStringList RowTexts(const TDownloadedLichens& rows)
{
    QStringList out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TDownloadedLichen row = rows[i];
        // Same "lichen|substance|genus" shape as RowText, so expectations for both kinds of row
        // read alike.
        out << QString::fromUtf8(row.Lichen) + "|" + QString::fromUtf8(row.Substance) + "|"
                   + QString::fromUtf8(row.Genus);
    }
    return out;
}

}

// How full a page is comes from the answer's JSON as it came: every entry of
// its "results" counts, whatever it holds; brackets and quotes inside
// strings, nested objects and other lists do not.
TEST(PortalPage, EntriesAndCountComeFromTheAnswersJson)
{
    // isList says whether the reader sees an answer at all. entries counts every element of
    // "results", of any type. records counts only the elements that are objects, for example 1 of
    // [null,7,"x",true,{}]. count is -1 unless the top-level count is a single non-negative whole
    // number: "5", 2.5 and -1 all give -1.
    struct Case {
        QByteArray body;
        bool isList;
        qint64 entries;
        size_t records;
        qint64 count;
    } cases[] = {
        {R"({"count":3,"results":[{"id":1,"taxon":{"sciname":"A b"}},{"id":2,"charStateName":null},{"id":3}]})", true, 3, 3, 3},
        {R"({"results":[],"count":0})", true, 0, 0, 0},
        {R"({"results":[{"note":"a } ] { [ \" quoted"}]})", true, 1, 1, -1},
        {R"({"next":"http://x/?offset=10000","other":[1,2],"count":25000,"results":[{"list":[{},{}]},{}]})", true, 2, 2, 25000},
        {R"({"results":[null,7,"x",true,{}],"count":"5"})", true, 5, 1, -1},
        {R"({"results":[],"count":2.5})", true, 0, 0, -1},
        {R"({"results":[],"count":-1})", true, 0, 0, -1},
        {"\xEF\xBB\xBF{\"results\":[{\"name\":\"Z\xC3\xA9orin\"}]}", true, 1, 1, -1},
        {"{\"results\":[{\"name\":\"Z\xE9orin\"}]}", true, 1, 1, -1},   // Windows-1252
        {R"({"data":[{},{}]})", false, 0, 0, -1},
        {R"({"meta":{"count":7,"results":[{}]}})", false, 0, 0, -1},   // not the answer's own keys
        {R"({"results":{"a":1}})", false, 0, 0, -1},
        {R"([{"count":1,"results":[{}]}])", false, 0, 0, -1},
        {R"({"count":1"results":[{}]})", false, 0, 0, -1},   // commas before quotes removed
        {"Error", false, 0, 0, -1},
        {"", false, 0, 0, -1},
        // An answer that names its count twice contradicts itself.
        {R"({"count":25000,"results":[{}],"count":10000})", false, 0, 0, -1},
        {R"({"count":1,"results":[],"c\u006funt":1})", false, 0, 0, -1},
        {"\xEF\xBB\xBF{\"count\":2,\"count\":2,\"results\":[]}", false, 0, 0, -1},
        {R"({"meta":{"count":1},"results":[{"count":1}],"count":2,"counts":3})", true, 1, 1, 2},
    };
    // Each expectation streams the body, so a failing case names itself in the output.
    for (const Case& c : cases) {
        const TPortalPage page = ReadPortalPage(c.body);
        EXPECT_EQ(page.IsList, c.isList) << c.body.toStdString();
        EXPECT_EQ(page.Entries, c.entries) << c.body.toStdString();
        EXPECT_EQ(page.RecordKeys.size(), c.records) << c.body.toStdString();
        EXPECT_EQ(page.Count, c.count) << c.body.toStdString();
    }
}

// A record is the same record however it is written; any other value
// makes another.
TEST(PortalPage, RecordsCompareByTheirContentNotTheirBytes)
{
    // Only the per-record keys matter here; the rest of the page is ignored.
    auto keys = [](const QByteArray& body) { return ReadPortalPage(body).RecordKeys; };
    const std::vector<size_t> page = keys(R"({"offset":0,"results":[{"id":1,"taxon":{"sciname":"A b"}},{"id":2}]})");
    ASSERT_EQ(page.size(), 2u);
    // Two records with different ids must never share a key.
    EXPECT_NE(page[0], page[1]);
    EXPECT_EQ(keys("{\"offset\":10000,\"results\":[ {\"taxon\": {\"sciname\":\"A\\u0020b\"}, \"id\":1.0} ]}"),
              std::vector<size_t>({page[0]}));
    // Each variant changes one thing: another string, the id as a string, an extra null member, or
    // taxon as a list holding the same object. Each one must give another key.
    for (const QByteArray& other : {QByteArray(R"({"results":[{"id":1,"taxon":{"sciname":"A c"}}]})"),
                                    QByteArray(R"({"results":[{"id":"1","taxon":{"sciname":"A b"}}]})"),
                                    QByteArray(R"({"results":[{"id":1,"taxon":{"sciname":"A b","x":null}}]})"),
                                    QByteArray(R"({"results":[{"id":1,"taxon":[{"sciname":"A b"}]}]})")})
        EXPECT_NE(keys(other), std::vector<size_t>({page[0]})) << other.toStdString();
}

// A long page is hashed in parts: every record keeps its own key, in the
// order of the list, whatever part it falls in and whatever lies between.
TEST(PortalPage, ALongPageGivesEachRecordItsKeyInOrder)
{
    // Builds one record with its id as a number. single reads that record alone on a page, to give
    // the reference key for a given id.
    auto record = [](int id) { return "{\"id\":" + QByteArray::number(id) + ",\"taxon\":{\"sciname\":\"L b\"}}"; };
    auto single = [&](int id) { return ReadPortalPage("{\"results\":[" + record(id) + "]}").RecordKeys; };
    // Several page lengths, so that records land at different places within the parts and across
    // their boundaries.
    for (int n : {2499, 5000, 7501, 12345}) {
        SCOPED_TRACE(n);
        QByteArray body = "{\"count\":1,\"results\":[";
        std::vector<int> ids;
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                body += ',';
            // Every thousandth entry (i = 999, 1999, …) is null. For n = 2499 that gives two nulls
            // and 2497 records, while Entries still counts all 2499.
            if (i % 1000 == 999)
                body += "null";   // an entry that is no record
            else {
                body += record(i);
                ids.push_back(i);
            }
        }
        body += "]}";
        const TPortalPage page = ReadPortalPage(body);
        // Null entries still count as entries, even though they give no key.
        EXPECT_EQ(page.Entries, n);
        ASSERT_EQ(page.RecordKeys.size(), ids.size());
        // Samples the first, one-third, middle and last record. Each must equal the key of the
        // same record read alone, so position in a long page never changes a key.
        for (size_t k : {size_t(0), ids.size() / 3, ids.size() / 2, ids.size() - 1})
            EXPECT_EQ(std::vector<size_t>({page.RecordKeys[k]}), single(ids[k])) << k;
        // All ids differ, so every key must be distinct; a collapsed or reused key would shrink
        // the set.
        EXPECT_EQ(std::set<size_t>(page.RecordKeys.begin(), page.RecordKeys.end()).size(), ids.size());
    }
}

// The list is found in the decoded text (no JSON any more: commas before
// quotes are gone) as the JSON reader takes it: the last "results" of the
// answer itself, its key read with its escapes, whatever strings and nested
// values hold. Where an earlier "results" holds anything, which list the
// reader took cannot be told from the text.
TEST(PortalPage, ResultsListTextIsThatOfTheListTheReaderTakes)
{
    const struct {
        QByteArray text;
        QByteArray list;
        QByteArray first;
    } cases[] = {
        {R"({"offset":9999"count":3"results":[)" "\n" R"({"id":1"taxon":{"sciname":"A [b] } \"c{"}},)" "\n"
         R"({"id":2}]})",
         R"([)" "\n" R"({"id":1"taxon":{"sciname":"A [b] } \"c{"}},)" "\n" R"({"id":2}])",
         R"({"id":1"taxon":{"sciname":"A [b] } \"c{"}})"},
        {R"({"results":[ true ,{}]})", R"([ true ,{}])", "true"},
        {R"({"results":["x]\\"{}]})", R"(["x]\\"{}])", R"("x]\\")"},
        {R"({"results":[-1.5e3"x"]})", R"([-1.5e3"x"])", "-1.5e3"},
        {R"({"results":[[1,[2]]{}]})", R"([[1,[2]]{}])", "[1,[2]]"},
        {R"({"results":[]"results":[{"a":1}]})", R"([{"a":1}])", R"({"a":1})"},
        {R"({"meta":{"results":[{"no":1}]}"note":"\"results\":[2]""results":[{"yes":3}]"other":[{"no":4}]})",
         R"([{"yes":3}])", R"({"yes":3})"},
        {R"({"results":[ ]})", "[ ]", "<none>"},
        {R"({"results":[{"a":1}]"results":[]})", "<none>", "<none>"},
        {R"({"res\u0075lts":[{"a":1}]})", R"([{"a":1}])", R"({"a":1})"},
        {R"({"r\u0065sults":[]"results":[{"a":1}]})", R"([{"a":1}])", R"({"a":1})"},
        {R"({"res\u0075lt":[{"a":1}]"res\\u0075lts":[{"b":1}]"results\u0000":[{"c":1}]})", "<none>", "<none>"},
        {R"({"results":[{"x":1}]"res\u0075lts":[{"a":1}]})", "<none>", "<none>"},
        {R"({"results":[{"x":1}]"results":[{"a":1}]})", "<none>", "<none>"},
        {R"({"results":{"x":1}"results":[{"a":1}]})", "<none>", "<none>"},
        {R"({"results":[]"results":{"x":1}})", "<none>", "<none>"},
        {R"({"results":{"a":1}})", "<none>", "<none>"},
        {R"([{"results":[{"a":1}]}])", "<none>", "<none>"},
        {R"({"results":[{"a":1}])", "<none>", "<none>"},   // cut off
        {"Error", "<none>", "<none>"},
        {"", "<none>", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<TResultsText> found = ResultsListText(c.text);
        EXPECT_EQ(found ? SpanText(c.text, found->List) : QByteArray("<none>"), c.list);
        // An empty list, such as "[ ]", is found but has no first entry.
        EXPECT_EQ(found && !found->Entries.empty() ? SpanText(c.text, found->Entries.front()) : QByteArray("<none>"),
                  c.first);
    }
}

// The entries of the list, one by one, in any JSON layout: each entry's text
// as it stands in the decoded text (brackets and quotes in strings, commas
// the decoding dropped) beside what the reader read at the same index; a
// text list of another length than the reader's is not the reader's.
TEST(PortalPage, ReadsTheEntriesOneByOneBesideTheReadersValues)
{
    // texts holds each entry's text as cut from the decoded text. types holds the QJsonValue::Type
    // of the reader's value at the same index. read is the expected result of ReadPageEntries.
    const struct {
        const char* title;
        QByteArray body;
        QList<QByteArray> texts;   // each entry's text
        QList<int> types;          // the reader's value of each (QJsonValue::Type)
        bool read;
    } cases[] = {
        {"compact", R"({"count":2,"results":[{"a":1},{"b":[2,{"c":"]"}]}]})",
         {R"({"a":1})", R"({"b":[2,{"c":"]"}]})"}, {QJsonValue::Object, QJsonValue::Object}, true},
        {"pretty-printed", "{\n  \"results\" : [\n    {\n      \"a\" : 1\n    } ,\n\tnull\r\n  ,  \"x\"\n  ]\n}",
         {"{\n      \"a\" : 1\n    }", "null", "\"x\""}, {QJsonValue::Object, QJsonValue::Null, QJsonValue::String},
         true},
        {"commas before quotes dropped", R"({"results":[1,"a,\"]",true,"b"]})",
         {"1", R"("a,\"]")", "true", R"("b")"},
         {QJsonValue::Double, QJsonValue::String, QJsonValue::Bool, QJsonValue::String}, true},
        {"empty", R"({"results":[ ]})", {}, {}, true},
        // The decoding turns "results," into "results": the text's list is
        // then another than the reader's, which is empty.
        {"another list than the reader's", R"({"results":[],"results,":[{"a":1}]})", {R"({"a":1})"}, {}, false},
        {"a list the reader cannot read", R"({"results":[{"a":1} {"b":2}]})", {R"({"a":1})", R"({"b":2})"}, {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Builds the page from the raw body. The decoding that drops commas happens here, not in
        // the test data.
        const ReadPage read(c.body);
        // Every case has a list in the text, even those the reader sees otherwise or cannot read.
        ASSERT_TRUE(read.List);
        QList<QByteArray> texts;
        // Entry spans index into read.Text, the decoded text, not into the raw body.
        for (const TTextSpan& span : read.List->Entries)
            texts << SpanText(read.Text, span);
        EXPECT_EQ(texts, c.texts);
        QList<QByteArray> seen;
        QList<int> types;
        // ReadPageEntries hands each entry's index, text and reader value to the callback. It
        // returns false where the text list and the reader's list disagree, or where the callback
        // returns false.
        EXPECT_EQ(ReadPageEntries(read.Text, *read.List, read.Page,
                                  [&](qsizetype, QByteArrayView text, const QJsonValue& value) {
                                      seen << text.toByteArray();
                                      types << int(value.type());
                                      // Returning true asks for the next entry.
                                      return true;
                                  }),
                  c.read);
        // Where the lists disagree, the callback is never called, not even for entries that would
        // match. Nothing is taken from a mismatched page.
        EXPECT_EQ(seen, c.read ? c.texts : QList<QByteArray>());
        // The types list also stays empty on a mismatch, since types only grows inside the
        // callback.
        EXPECT_EQ(types, c.types);
    }
    // An entry that is not sound stops the reading there.
    const ReadPage read(R"({"results":[1,2,3]})");
    int entries = 0;
    // The comma expression counts the entry first, then stops at the entry whose text is "2".
    EXPECT_FALSE(ReadPageEntries(read.Text, *read.List, read.Page,
                                 [&](qsizetype, QByteArrayView text, const QJsonValue&) { return ++entries, text != "2"; }));
    // Two calls, not three: reading ends at the entry that fails, and the third entry is never
    // handed on.
    EXPECT_EQ(entries, 2);
}

// Each entry of a lichen page gives its own pair or nothing, in any layout,
// its values as the JSON means them; a record without one of its two values
// gives nothing. An entry that gives more than one pair, or another pair than
// the record's own as the reader reads it, makes the page corrupt with
// nothing taken.
TEST(MorphologyAnswer, ReadsEachEntrysOwnPair)
{
    // The count equals the number of records, and the records are joined by ",\n" so that each
    // entry starts on its own line.
    auto page = [](const QList<QByteArray>& records) {
        return R"({"offset":0,"count":)" + QByteArray::number(records.size()) + R"(,"results":[)" + "\n"
               + records.join(",\n") + "\n]}";
    };
    // Nests the lichen under "taxon" as the portal does. Both values are pasted in raw, so callers
    // pass quoted JSON strings, null or other JSON.
    auto portal = [](const char* substance, const char* lichen) {
        return QByteArray(R"({"id":1,"charStateName":)") + substance + R"(,"taxon":{"tid":1,"sciname":)" + lichen
               + R"(,"author":"(L.) Ach."}})";
    };
    // A record with line breaks and tabs around colons and members, including a break right after
    // a colon.
    const QByteArray pretty =
        "{\n  \"id\" : 2,\n  \"charStateName\" :\n    \"usnic acid\",\n  \"taxon\": {\n\t\"sciname\":\t\"Usnea hirta\"\n  }\n}";
    const struct {
        const char* title;
        QByteArray body;
        // Expected result of ParseMorphologyPage. Ok when at least one pair is stored, NoSubstance
        // when none is, and Corrupt when the page is refused.
        TMorphologyParse parsed;
        // Expected rows after the held one. The genus in each is the first run of ASCII letters in
        // the lichen: "123 unknown" gives "unknown" and "Çaliğ Área" gives "ali".
        QStringList rows;
    } cases[] = {
        {"flat records and the portal's own layout",
         page({R"({"charStateName":"(+)-usnic acid","sciname":"Usnea hirta"})",
               R"({"charStateName":"gyrophoric acid","sciname":"123 unknown"})", portal(R"("atranorin")", R"("Cladonia rangiferina")")}),
         TMorphologyParse::Ok,
         {"Usnea hirta|(+)-usnic acid|Usnea", "123 unknown|gyrophoric acid|unknown",
          "Cladonia rangiferina|atranorin|Cladonia"}},
        {"pretty-printed", page({pretty, portal(R"("atranorin")", R"("Cladonia rangiferina")")}), TMorphologyParse::Ok,
         {"Usnea hirta|usnic acid|Usnea", "Cladonia rangiferina|atranorin|Cladonia"}},
        {"blanks before the colon and around members",
         R"({ "results" : [ { "charStateName" : "atranorin" , "sciname" : "Parmelia sulcata" } ] })",
         TMorphologyParse::Ok, {"Parmelia sulcata|atranorin|Parmelia"}},
        {"a remark in brackets after either value",
         page({portal(R"J("atranorin (major)")J", R"J("Parmelia sulcata (Hoffm.) Ach.")J"),
               portal(R"J("usnic acid \u00a0 (minor)")J", R"J("Usnea hirta  (L.)")J")}),
         TMorphologyParse::Ok, {"Parmelia sulcata|atranorin|Parmelia", "Usnea hirta|usnic acid|Usnea"}},
        {"records of neither and empty texts give nothing",
         page({portal("null", "null"), portal(R"("")", R"("")"), "{}", "null", portal(R"("s")", R"("Aa b")")}),
         TMorphologyParse::Ok, {"Aa b|s|Aa"}},
        {"no entry gives a pair", page({portal("null", "null"), "7"}), TMorphologyParse::NoSubstance, {}},
        {"no entry at all", page({}), TMorphologyParse::NoSubstance, {}},
        {"records of one value beside a whole one give no pair of two records",
         page({R"({"charStateName":"usnic acid","sciname":null})", R"({"charStateName":"atranorin","sciname":"Parmelia X"})",
               R"({"charStateName":null,"sciname":"Usnea Y"})"}),
         TMorphologyParse::Ok, {"Parmelia X|atranorin|Parmelia"}},
        {"values missing, null, not a text, blank or only a remark",
         page({portal(R"("s1")", R"("Aa one")"), R"({"charStateName":"s2"})", R"({"taxon":{"sciname":"Bb two"}})",
               portal("7", R"("Cc three")"), portal(R"("s4")", "{}"), portal(R"(" \t ")", R"("Dd four")"),
               portal(R"("s5")", R"J(" (trace)")J"), portal(R"J(" (trace) ")J", R"("Ee five")"),
               portal(R"("s6")", R"("\u00a0")"), portal(R"("s7")", R"("Ff seven")")}),
         TMorphologyParse::Ok, {"Aa one|s1|Aa", "Ff seven|s7|Ff"}},
        {"values read from their first character that is not a blank",
         page({portal(R"(" (+)-Sekikaiol")", R"("  Usnea hirta")"), portal(R"("\u00a0 atranorin ")", R"J("\tAa b (L.)")J")}),
         TMorphologyParse::Ok, {"Usnea hirta|(+)-Sekikaiol|Usnea", "Aa b|atranorin|Aa"}},
        {"escapes decoded as JSON decodes them",
         page({portal(R"("atranorin\/chloroatranorin")", R"("Lepraria finkii\/lobificans")"),
               portal(R"J("\u03b3-lactone \"B\" (minor)")J", R"("\u00c7ali\u011f \u00c1rea")"),
               portal(R"("\ud835\udc00 acid\\x")", R"("Usnea hirta")")}),
         TMorphologyParse::Ok,
         {"Lepraria finkii/lobificans|atranorin/chloroatranorin|Lepraria",
          QString::fromUtf8("Çaliğ Área|γ-lactone \"B\"|ali"), QString::fromUtf8("Usnea hirta|\U0001D400 acid\\x|Usnea")}},
        {"a second pair inside a record while another holds none",
         page({portal(R"("s1")", R"("Aa one")").chopped(1) + R"(,"more":{"charStateName":"s2","sciname":"Bb two"}})",
               portal("null", "null")}),
         TMorphologyParse::Corrupt, {}},
        {"a lichen without a substance alone", page({portal("null", R"("Aa one")")}), TMorphologyParse::NoSubstance,
         {}},
        {"a substance of nothing but a remark alone", page({portal(R"J(" (major)")J", R"("Aa one")")}),
         TMorphologyParse::NoSubstance, {}},
        {"one key written with an escape",
         page({portal(R"("s1")", R"("Aa one")").replace("sciname", "sci\\u006eame")}), TMorphologyParse::Corrupt, {}},
        {"both keys written with an escape",
         page({portal(R"("s1")", R"("Aa one")").replace("sciname", "sci\\u006eame").replace("charState", "ch\\u0061rState")}),
         TMorphologyParse::Corrupt, {}},
        {"a pair nested deeper than the record's own",
         page({R"({"id":1,"charStateName":null,"taxon":{"sciname":null},"x":{"y":{"charStateName":"s","sciname":"Aa b"}}})"}),
         TMorphologyParse::Corrupt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const ReadPage read(c.body);
        ASSERT_TRUE(read.Page.IsList);
        ASSERT_TRUE(read.List);
        TDownloadedLichens rows;
        // A row already held before parsing. Parsing must append after it and leave it untouched,
        // Corrupt included.
        rows.Append("Held lichen", "held");
        // The genus carried in. It stays "Kept" when no row is stored, including when the page is
        // refused.
        QByteArray genus = "Kept";
        EXPECT_EQ(ParseMorphologyPage(read.Text, *read.List, read.Page, rows, genus), c.parsed);
        // mid(1) drops the held row, so only what this page stored is compared.
        const QStringList stored = RowTexts(rows).mid(1);
        EXPECT_EQ(stored, c.rows);
        // The genus ends as the genus of the last stored row; section('|', 2) takes the third
        // field of the row text.
        EXPECT_EQ(genus, c.rows.isEmpty() ? QString("Kept") : c.rows.last().section('|', 2));
        // Checks every row, the held one included. No stored value may be empty or start or end
        // with a blank, so remarks and blanks must be trimmed away before storing.
        for (size_t i = 0; i < rows.size(); ++i) {
            for (const QByteArrayView value : {rows[i].Lichen, rows[i].Substance}) {
                EXPECT_FALSE(value.isEmpty());
                EXPECT_FALSE(value.startsWith(' ') || value.endsWith(' ')) << value.toByteArray().toStdString();
            }
        }
    }
}

// An answer in which no list is found gives nothing; whether it names a
// substance tells an error page from a corrupt answer.
TEST(MorphologyAnswer, AnAnswerWithoutAListNamesASubstanceOrNot)
{
    // Plain text has no list, so ResultsListText finds nothing.
    EXPECT_FALSE(ResultsListText("Error"));
    EXPECT_FALSE(NamesASubstance("Error"));
    // JSON without "results" also gives no list. It also names no substance, because only a lichen
    // key is present.
    EXPECT_FALSE(ResultsListText(R"({"sciname":"Usnea hirta"})"));
    EXPECT_FALSE(NamesASubstance(R"({"sciname":"Usnea hirta"})"));
    // Blanks before the colon and a line break after it still count as naming a substance.
    EXPECT_TRUE(NamesASubstance(R"({"charStateName"  :"a"})"));
    EXPECT_TRUE(NamesASubstance("{\"charStateName\":\n\"a\"}"));
}

// A later page: its first entry, the record the page before ended with, is
// read as any other and its pair left out, so the others pair up by
// themselves whatever that record held.
TEST(MorphologyAnswer, LeavesOutTheRepeatedRecordOfALaterPage)
{
    // A shorter record than in the test above, with no author. Values are pasted raw, as in that
    // test.
    auto record = [](const char* substance, const char* lichen) {
        return QByteArray(R"({"id":1,"charStateName":)") + substance + R"(,"taxon":{"sciname":)" + lichen + "}}";
    };
    auto page = [](const QList<QByteArray>& records) {
        // The offset and count mark a later page. The count does not match the number of records
        // here, and the parse does not need it to.
        return R"({"offset":9999,"count":3,"results":[)" "\n" + records.join(",\n") + "\n]}";
    };
    // The one whole pair used in every case. Its lichen gives the genus "Bb".
    const QByteArray both = record(R"("s2")", R"("Bb two")");
    const struct {
        const char* title;
        QByteArray text;
        TMorphologyParse parsed;
        QStringList rows;
    } cases[] = {
        {"a pair repeated", page({record(R"("s1")", R"("Aa one")"), both}), TMorphologyParse::Ok, {"Bb two|s2|Bb"}},
        {"a record of no pair repeated", page({record("null", "null"), both}), TMorphologyParse::Ok,
         {"Bb two|s2|Bb"}},
        {"nothing but the repeated record", page({both}), TMorphologyParse::NoSubstance, {}},
        {"records of neither after it", page({both, record("null", "null")}), TMorphologyParse::NoSubstance, {}},
        {"lichens without substance after it", page({both, record("null", R"("Cc three")")}),
         TMorphologyParse::NoSubstance, {}},
        {"a substance without lichen after it", page({both, record(R"("s3")", "null")}), TMorphologyParse::NoSubstance,
         {}},
        {"a repeated record of one value", page({record(R"("s1")", "null"), both}), TMorphologyParse::Ok,
         {"Bb two|s2|Bb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const ReadPage read(c.text);
        ASSERT_TRUE(read.List);
        TDownloadedLichens rows;
        QByteArray genus = "Kept";
        // The final true marks a later page: the first entry is read and checked, but its pair is
        // not stored. "nothing but the repeated record" therefore gives NoSubstance.
        EXPECT_EQ(ParseMorphologyPage(read.Text, *read.List, read.Page, rows, genus, true), c.parsed);
        EXPECT_EQ(RowTexts(rows), c.rows);
        // Where a row is stored, it is always the Bb two row, so the genus becomes "Bb".
        EXPECT_EQ(genus, c.rows.isEmpty() ? "Kept" : "Bb");
    }
}

// A pair is one row, the first one, whatever rows lie between its
// repetitions; pairs that differ in any byte are rows of their own.
TEST(MorphologyAnswer, KeepsEachPairInItsFirstRowOnly)
{
    TDownloadedLichens rows;
    const std::pair<const char*, const char*> appended[] = {
        {"Aa b", "s"}, {"Aa b", "t"}, {"Aa b", "s"}, {"Aa B", "s"}, {"Aa b", "s "}, {"Aa bs", ""}, {"Aa b", "t"},
        {"Cc d", "s"}, {"Aa b", "s"},
    };
    // Append derives each row's genus from the lichen itself; the genus is not passed in.
    for (const auto& [lichen, substance] : appended)
        rows.Append(lichen, substance);
    // Keeps the first row of each pair and drops later ones, in order. Pairs differ in case ("Aa
    // B"), in a trailing blank ("s "), and in how the bytes split between lichen and substance
    // ("Aa bs" with ""), so they are not compared as joined text.
    rows.DropRepeatedPairs();
    // Nine rows in, six out: two more "Aa b|s" and one more "Aa b|t" go.
    EXPECT_EQ(RowTexts(rows), QStringList({"Aa b|s|Aa", "Aa b|t|Aa", "Aa B|s|Aa", "Aa b|s |Aa", "Aa bs||Aa",
                                           "Cc d|s|Cc"}));
    // Appends a repeat of a row that is already kept, plus a new pair.
    rows.Append("Cc d", "s");
    rows.Append("Ee f", "s");
    rows.DropRepeatedPairs();
    // Seven rows remain. Row 5 is the original "Cc d" row and the repeat is gone, so the dropping
    // holds across separate calls.
    EXPECT_EQ(RowTexts(rows).mid(5), QStringList({"Cc d|s|Cc", "Ee f|s|Ee"}));
}

TEST(MorphologyAnswer, ValuesLengthCountsTheBytesOfTheValuesList)
{
    // ("Aé","S","A") is 15 bytes (é takes two); two rows joined by a comma.
    TDownloadedLichens rows;
    // An empty set of rows gives zero, with no comma counted.
    EXPECT_EQ(LichenValuesLength(rows), 0);
    rows.Append("Aé", "S");
    rows.Append("Aé", "S");
    // The genus "A" comes from "Aé", since é is not an ASCII letter and ends the word.
    EXPECT_EQ(RowTexts(rows), QStringList({"Aé|S|A", "Aé|S|A"}));
    // 15 + 1 + 15: one comma between the two rows, none after the last.
    EXPECT_EQ(LichenValuesLength(rows), 31);
    // Without an offset, the address gets offset=0. The limit is 10000 either way.
    EXPECT_EQ(MorphologyAttributeAddress("http://p", "235"),
              "http://p/portal/api/v2/morphology/235/attribute?limit=10000&offset=0");
    EXPECT_EQ(MorphologyAttributeAddress("http://p", "235", 20000),
              "http://p/portal/api/v2/morphology/235/attribute?limit=10000&offset=20000");
    // Checks the first, fifth and last of the attribute ids used by the lichen download.
    EXPECT_EQ(MorphologyAttributeIds.front(), QByteArray("235"));
    EXPECT_EQ(MorphologyAttributeIds[4], QByteArray("253"));
    EXPECT_EQ(MorphologyAttributeIds.back(), QByteArray("272"));
}

struct ReconcileCase {
    // Shows in the failure message and in PrintTo.
    const char* title;
    // Each entry is a substance name with the lichen text from its record, such as {"S3",
    // "Parmelia sulcata, Usnea"}.
    std::vector<TSubstanceLichens> substances;
    // Genus carried in. It is passed by reference, so it runs across all the substances of a case.
    QByteArray genusBefore;
    QStringList rows;
    QByteArray genusAfter;
};

// Lets gtest print a failing parameter by its title rather than as raw bytes.
void PrintTo(const ReconcileCase& c, std::ostream* os) { *os << c.title; }

class Reconciliation : public ::testing::TestWithParam<ReconcileCase> {};

TEST_P(Reconciliation, TakesNamesApart)
{
    const ReconcileCase& c = GetParam();
    // A copy, because ReconcileLichenNames changes the genus it is given.
    QByteArray genus = c.genusBefore;
    EXPECT_EQ(RowTexts(ReconcileLichenNames(c.substances, genus)), c.rows) << c.title;
    EXPECT_EQ(genus, c.genusAfter) << c.title;
}

// Pieces are split at commas. A lone piece, or a last piece under six characters, such as "Usnea",
// gives no row. Ten bytes, as in "Usnea alpa", suffice. Only the first two words are kept, so
// qualifiers like "subsp." and "f." drop out. A lone "sp." leaves the genus alone. "P." takes the
// genus of the piece before it, or the carried genus when it comes first. The exact words "and"
// and "," give no row, but "And" does.
INSTANTIATE_TEST_SUITE_P(Cases, Reconciliation, ::testing::Values(
    ReconcileCase{"short text and last piece under six characters",
                  {{"S1", ""}, {"S2", "Usnea"}, {"S3", "Parmelia sulcata, Usnea"}},
                  "G", {"Parmelia sulcata|S3|Parmelia"}, "Parmelia"},
    ReconcileCase{"last piece of six characters or more",
                  {{"S", "Parmelia sulcata, Usnea hirta"}},
                  "", {"Parmelia sulcata|S|Parmelia", "Usnea hirta|S|Usnea"}, "Usnea"},
    ReconcileCase{"exact \"and\" and \",\" give no row, \"And\" does",
                  {{"S", "Usnea hirta, and, And, Usnea alpina"}},
                  "", {"Usnea hirta|S|Usnea", "And|S|And", "Usnea alpina|S|Usnea"}, "Usnea"},
    ReconcileCase{"qualifiers subsp., var., sp. and ssp",
                  {{"S", "Lecanora sp., Xanthoria parietina subsp. ectanea, "
                         "Xanthoria parietina var. ectanea, Physcia adscendens ssp tenella"}},
                  "", {"Lecanora|S|Lecanora", "Xanthoria parietina|S|Xanthoria",
                       "Xanthoria parietina|S|Xanthoria", "Physcia adscendens|S|Physcia"},
                  "Physcia"},
    ReconcileCase{"two words only",
                  {{"S", "Lecanora chlarotera f. rugosella"}},
                  "", {"Lecanora chlarotera|S|Lecanora"}, "Lecanora"},
    ReconcileCase{"abbreviated genus P. takes the genus before",
                  {{"S", "Parmelia sulcata, P. saxatilis, P. caperata"}},
                  "", {"Parmelia sulcata|S|Parmelia", "P saxatilis|S|Parmelia", "P caperata|S|Parmelia"}, "Parmelia"},
    ReconcileCase{"abbreviation first in its list keeps the carried genus",
                  {{"S1", "Cladonia rangiferina"}, {"S2", "P. saxatilis, Usnea hirta"}},
                  "", {"Cladonia rangiferina|S1|Cladonia", "P saxatilis|S2|Cladonia",
                       "Usnea hirta|S2|Usnea"}, "Usnea"},
    ReconcileCase{"ten bytes or eleven set the genus",
                  {{"S1", "Cladonia rangiferina, Usnea alpa"}, {"S2", "Cladonia rangiferina, Usnea hirta"}},
                  "", {"Cladonia rangiferina|S1|Cladonia", "Usnea alpa|S1|Usnea",
                       "Cladonia rangiferina|S2|Cladonia", "Usnea hirta|S2|Usnea"}, "Usnea"},
    ReconcileCase{"a token without letters makes no row and keeps the genus",
                  {{"S", "Usnea hirta, sp., 12345 678, , Usnea alpina"}},
                  "", {"Usnea hirta|S|Usnea", "Usnea alpina|S|Usnea"}, "Usnea"},
    ReconcileCase{"an accented letter ends a word",
                  {{"S", "Lecidea lapicidaé, Lecanora"}},
                  "", {"Lecidea lapicida|S|Lecidea", "Lecanora|S|Lecanora"}, "Lecanora"}),
    TitleName());

TEST(SubstanceAnswer, FindsPairsOfEveryValueForm)
{
    // Reads the decoded form, with no commas between members. Pairs are found in text order, so
    // pairs[0] is "name".
    const auto pairs = FindSubstancePairs(
        R"({"name":"X""A": 12"Notes":"""Path":null"F0":"x""B":true"C":"a b"})");
    // A digit in a key means the key is not matched, so "F0":"x" gives no pair.
    ASSERT_EQ(pairs.size(), 6u);   // "F0" has a 0 in its key: no pair
    EXPECT_EQ(pairs[1].Key, "A");
    EXPECT_EQ(pairs[1].Value, "12");
    // Quoted values keep their quotes, even when empty, which tells "" apart from a bare value.
    EXPECT_EQ(pairs[2].Value, "\"\"");
    EXPECT_EQ(pairs[3].Value, "null");
    EXPECT_EQ(pairs[5].Value, "\"a b\"");
}

// JSON blanks on either side of the colon, line breaks included, leave the
// value as it is; a blank after a bare value is not part of it.
TEST(SubstanceAnswer, FindsPairsInAnyLayout)
{
    // Each text holds one "A" member, laid out with blanks, tabs, CR and LF in various places
    // around the colon.
    const struct {
        QByteArray text;
        QByteArray value;
    } cases[] = {
        {"\"A\" :\n    12 ,\n", "12"},
        {"\"A\":\n\t\"x y\"\n", "\"x y\""},
        {"\"A\":\r\n\"\"", "\"\""},
        {"\"A\": null\n}", "null"},
        {"\"A\"\t:\ttrue\r\n", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto pairs = FindSubstancePairs(c.text);
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].Key, "A");
        // Line breaks and the comma or brace after a bare value are not part of that value.
        EXPECT_EQ(pairs[0].Value, c.value);
    }
}

namespace {
// The records of a page as the update reads them; false also where no list
// is found.
bool ParsePage(const QByteArray& body, const QStringList& columns, TSubstanceRecords& records,
               bool repeated = false)
{
    // Built from the raw body, so the same decoding as in the update is applied before the records
    // are parsed.
    const ReadPage read(body);
    // With no list in the text, the parser is never called and the page counts as refused.
    return read.List && ParseSubstanceRecords(read.Text, *read.List, read.Page, columns, records, repeated);
}
}

TEST(SubstanceAnswer, ParsesRecordsIntoBoundValues)
{
    // "GLossID" appears in no record, so it is left out of the resulting Columns. Columns that are
    // present keep the order given here.
    const QStringList columns = {"name", "A", "Notes", "GLossID", "M"};
    const QByteArray answer =
        R"({"count":2,"results":[)" "\n"
        R"({"name":"Atranorin","A":75,"Notes":"","M":-1.5e2,"initialTimestamp":"2020"},)" "\n"
        R"({"id":7,"name":"Usnic acid","A":null,"Notes":"yes","M":true,"initialTimestamp":"2021"})" "\n"
        R"(],"next":"x","more":"y"})";
    TSubstanceRecords records;
    ASSERT_TRUE(ParsePage(answer, columns, records));
    // Only the columns found in the records remain.
    EXPECT_EQ(records.Columns, QStringList({"name", "A", "Notes", "M"}));
    ASSERT_EQ(records.Records.size(), 2u);
    EXPECT_EQ(records.Records[0][0].toString(), "Atranorin");
    // A bare whole number is bound as an integer.
    EXPECT_EQ(records.Records[0][1].toLongLong(), 75);
    // An empty quoted string is bound as null.
    EXPECT_TRUE(records.Records[0][2].isNull());
    // The exponent form -1.5e2 becomes -150.
    EXPECT_DOUBLE_EQ(records.Records[0][3].toDouble(), -150.0);
    EXPECT_TRUE(records.Records[1][1].isNull());
    EXPECT_EQ(records.Records[1][2].toString(), "yes");
    // A bare true is bound as the number 1.
    EXPECT_EQ(records.Records[1][3].toLongLong(), 1);
    // 5 members in the first entry plus 6 in the second (it also has "id") give 11. "next" and
    // "more" after the list are not counted.
    EXPECT_EQ(records.PairCount, 11) << "the pairs of the list's entries";
}

TEST(SubstanceAnswer, TakesARecordAtTheVeryStartAndKeysWithoutCase)
{
    TSubstanceRecords records;
    // The record opens right after "[" with nothing before it. The key "glossid" matches the
    // column "GLossID" regardless of case.
    ASSERT_TRUE(ParsePage(R"({"results":[{"name":"X","glossid":"5","initialTimestamp":"t"}]})", {"name", "GLossID"},
                          records));
    // The column keeps the caller's spelling, not the answer's.
    EXPECT_EQ(records.Columns, QStringList({"name", "GLossID"}));
    EXPECT_EQ(records.Records.size(), 1u);
}

// A page pretty-printed, with line breaks after the colons, is read as the
// compact one is; entries that are no record ({} and the like) give none.
TEST(SubstanceAnswer, ReadsAPrettyPrintedPageWhole)
{
    // Notes is "" in the second record and so becomes null, as in the compact form.
    const QStringList columns = {"name", "A", "Notes"};
    const QByteArray compact = R"({"count":3,"results":[{"id":1,"name":"X","A":1,"Notes":"a b","initialTimestamp":"t"},)"
                               R"({},null,{"id":2,"name":"Y","A":2.5,"Notes":"","initialTimestamp":"t","lastModified":null}]})";
    const QByteArray pretty =
        "{\n  \"count\":\n    3,\n  \"results\":\n  [\n    {\n      \"id\":\n        1,\n      \"name\":\n        \"X\",\n"
        "      \"A\" :\n        1,\n      \"Notes\":\n        \"a b\",\n      \"initialTimestamp\":\n        \"t\"\n    },\n"
        "    { },\n    null,\n    {\n      \"id\": 2,\n      \"name\":\r\n\t\"Y\",\n      \"A\":\n        2.5,\n"
        "      \"Notes\":\n        \"\",\n      \"initialTimestamp\": \"t\",\n      \"lastModified\":\n        null\n    }\n  ]\n}";
    // Both bodies must give the same records, so the layout alone never changes what is read.
    for (const QByteArray& body : {compact, pretty}) {
        SCOPED_TRACE(body.toStdString());
        TSubstanceRecords records;
        ASSERT_TRUE(ParsePage(body, columns, records));
        EXPECT_EQ(records.Columns, columns);
        // "{}" and null are entries but not records. Three of the four entries give no record
        // here, only two records result.
        ASSERT_EQ(records.Records.size(), 2u);
        // "id" and "lastModified" name no column and are not bound.
        EXPECT_EQ(records.Records[0], QVariantList({"X", 1, "a b"}));
        EXPECT_EQ(records.Records[1][0].toString(), "Y");
        EXPECT_DOUBLE_EQ(records.Records[1][1].toDouble(), 2.5);
        EXPECT_TRUE(records.Records[1][2].isNull());
    }
}

TEST(SubstanceAnswer, RefusesCorruptAnswers)
{
    // The key set and key order of the first record bind the rest. Every record must end with
    // "initialTimestamp": the case without it is refused. "a" and "A" count as the same key.
    const QStringList columns = {"name", "A", "B"};
    // Pastes the entries raw into a list with a fixed count of 2, whatever the number of entries.
    auto page = [](const QByteArray& entries) { return R"({"count":2,"results":[)" + entries + "]}"; };
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"internet switched off", "Error"},
        {"no record", R"({"count":0,"results":[]})"},
        {"keys out of order", page(R"({"name":"X","A":1,"B":2,"initialTimestamp":"t"},{"name":"Y","B":1,"A":2,"initialTimestamp":"t"})")},
        {"fewer keys", page(R"({"name":"X","A":1,"B":2,"initialTimestamp":"t"},{"name":"Y","A":2,"initialTimestamp":"t"})")},
        {"more keys", page(R"({"name":"X","A":1,"initialTimestamp":"t"},{"name":"Y","A":2,"B":3,"initialTimestamp":"t"})")},
        {"record without its end", page(R"({"name":"X","A":1,"initialTimestamp":"t"},{"name":"Y","A":2})")},
        {"record cut by the next name", page(R"({"name":"X","A":1,"x":{"name":"Y","A":2,"initialTimestamp":"t"}})")},
        {"key that is no column", page(R"({"name":"X","Z":1,"initialTimestamp":"t"})")},
        {"key twice", page(R"({"name":"X","A":1,"a":2,"initialTimestamp":"t"})")},
        {"bare value that is not a number", page(R"({"name":"X","A":[12],"initialTimestamp":"t"})")},
        {"bare word", page(R"({"name":"X","A":yes,"initialTimestamp":"t"})")},
        // One entry, one record at most.
        {"a second record inside an entry while {} makes room",
         page(R"({"name":"X","A":1,"initialTimestamp":"t","more":{"name":"Y","A":2,"initialTimestamp":"t"}},{})")},
        {"a second record after the first in one entry",
         page(R"({"name":"X","A":1,"initialTimestamp":"t","name2":0,"extra":{"name":"Y","A":2,"initialTimestamp":"t"}})")},
        // The text must read a record where the reader sees one, and only there.
        {"a record key written with an escape", page(R"({"n\u0061me":"X","A":1,"initialTimestamp":"t"},{"name":"Y","A":2,"initialTimestamp":"t"})")},
        {"a record nested in an entry the reader sees none in",
         page(R"({"name":"X","A":1,"initialTimestamp":"t"},{"id":2,"x":{"name":"Y","A":2,"initialTimestamp":"t"}})")},
    };
    // Every case must be refused outright, whatever records it also holds.
    for (const auto& [title, answer] : cases) {
        TSubstanceRecords records;
        EXPECT_FALSE(ParsePage(answer, columns, records)) << title;
    }
}

// Every quoted value is the record's own member as the JSON reader reads it,
// escapes decoded and escaped quotes inside it; a member the text pattern
// cannot see where the reader reads a column makes the page corrupt.
TEST(SubstanceAnswer, TakesEveryQuotedValueAsTheJsonMeansIt)
{
    const QStringList columns = {"name", "A", "Notes", "Lichens"};
    TSubstanceRecords records;
    ASSERT_TRUE(ParsePage(
        R"({"results":[{"name":"atranorin\/chloroatranorin","A":1,"Notes":"See https:\/\/x.example \"q\" \\ \u011f\u03b3 \ud835\udc00",)"
        R"("Lichens":"Lepraria finkii\/lobificans, \u00c7ali \u00c1rea","initialTimestamp":"t"},)"
        R"({"name":"\"quoted\" name","A":2,"Notes":"a, \"b\": \"c\"","Lichens":"","initialTimestamp":"t"}]})",
        columns, records));
    EXPECT_EQ(records.Columns, columns);
    ASSERT_EQ(records.Records.size(), 2u);
    // Each escape is decoded as JSON decodes it; the surrogate pair becomes the single character
    // U+1D400.
    EXPECT_EQ(records.Records[0], QVariantList({"atranorin/chloroatranorin", 1,
                                                QString::fromUtf8("See https://x.example \"q\" \\ ğγ \U0001D400"),
                                                QString::fromUtf8("Lepraria finkii/lobificans, Çali Área")}));
    // Escaped quotes stay inside the value and do not end it.
    EXPECT_EQ(records.Records[1][0].toString(), "\"quoted\" name");
    // Commas, quotes and a colon inside a string do not start a new pair.
    EXPECT_EQ(records.Records[1][2].toString(), "a, \"b\": \"c\"");
    // An empty Lichens string is bound as null, as Notes was in the tests above.
    EXPECT_TRUE(records.Records[1][3].isNull());

    auto page = [](const QByteArray& entries) { return R"({"count":1,"results":[)" + entries + "]}"; };
    for (const QByteArray& corrupt : {
             page(R"({"name":"X","A":1,"N\u006ftes":"n","initialTimestamp":"t"})"),
             page(R"({"name":"X","A":1,"initialTimestamp":"t"},{"name":"Y","A":1,"N\u006ftes":"n","initialTimestamp":"t"})"),
         }) {
        // The records from the successful parse above are reused as the output here. Only the
        // result is checked.
        EXPECT_FALSE(ParsePage(corrupt, columns, records)) << corrupt.toStdString();
    }
}

// A later page's first record is checked as the others are, and only that
// record is left out.
TEST(SubstanceAnswer, LeavesOutTheRepeatedRecordOfALaterPage)
{
    // B is requested but appears in no record, so the Columns come out as name and A.
    const QStringList columns = {"name", "A", "B"};
    const QByteArray x = R"({"name":"X","A":1,"initialTimestamp":"t"})";
    const QByteArray y = R"({"name":"Y","A":2,"initialTimestamp":"t"})";
    const struct {
        const char* title;
        QByteArray first;
        bool ok;
        QStringList names;
    } cases[] = {
        {"a record repeated", x, true, {"Y"}},
        {"an entry that is no record repeated", "null", true, {"X", "Y"}},
        {"a record of other keys repeated", R"({"name":"X","B":1,"initialTimestamp":"t"})", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A later page at offset 1999. When the first entry is null, x follows it, so that two
        // records remain after the first entry is left out.
        const QByteArray text = R"({"offset":1999,"results":[)" + c.first + ",\n" + (c.first == "null" ? x + ",\n" : "")
                                + y + "]}";
        TSubstanceRecords records;
        // The final true marks the first entry as the repeat of the page before.
        ASSERT_EQ(ParsePage(text, columns, records, true), c.ok);
        QStringList names;
        for (const QVariantList& record : records.Records)
            names << record[0].toString();
        // The repeated record is left out, but a null first entry is not a record, so x is kept.
        EXPECT_EQ(names, c.names);
    }
    // A page holding nothing but the repeated record.
    TSubstanceRecords records;
    ASSERT_TRUE(ParsePage(R"({"results":[)" + x + "]}", columns, records, true));
    // That record's keys still set the Columns, even though the record itself is not stored.
    EXPECT_EQ(records.Columns, QStringList({"name", "A"}));
    // No record is stored, yet the page is accepted.
    EXPECT_TRUE(records.Records.empty());
}

TEST(SubstanceAnswer, IgnoresTrailingFieldsAfterTheLastRecord)
{
    TSubstanceRecords records;
    // Members after "initialTimestamp" are not read, even "B" and "C", which name requested
    // columns, so the record stays whole.
    ASSERT_TRUE(ParsePage(R"({"results":[{"name":"X","A":1,"initialTimestamp":"t","extra":"1","A2":5,"B":6,"C":7}]})",
                          {"name", "A", "B", "C"}, records));
    EXPECT_EQ(records.Records.size(), 1u);
}

TEST(GlossaryPage, TakesIdentifierAndTermAndSkipsTheFixedOnes)
{
    // Each term follows "Popup(" and its digits. "Popup(x)" has no digits and gives no entry.
    const auto entries = ParseGlossaryIndex(
        "<a href=\"#\" onclick=\"Popup(12,'x')\">Atranorin</a>\n"
        "<a onclick=\"Popup(1124)\">name</a><a onclick=\"Popup(7);\">name </a>"
        "<a onclick=\"Popup(01124)\"> Usnic acid</a>Popup(x)>no");
    ASSERT_EQ(entries.size(), 4u);
    // Only the digits are taken as the Id; the rest of the call, such as ",'x'", is ignored.
    EXPECT_EQ(entries[0].Id, "12");
    EXPECT_EQ(entries[0].Term, "Atranorin");
    EXPECT_EQ(entries[2].Term, "name ");
    // Terms are kept byte for byte, with leading and trailing blanks.
    EXPECT_EQ(entries[3].Term, " Usnic acid");
    // Entries with the id "1124" or the term "name" are skipped.
    EXPECT_FALSE(IsAppliedGlossaryEntry({"1124", "Atranorin"}));
    EXPECT_FALSE(IsAppliedGlossaryEntry({"5", "name"}));
    EXPECT_TRUE(IsAppliedGlossaryEntry({"5", "Name"}));
    // Comparisons are exact: "01124" is not "1124", and "name " is not "name".
    EXPECT_TRUE(IsAppliedGlossaryEntry({"01124", "name "}));
}

TEST(VersionCompare, ComparesPartsFromTheLeft)
{
    // Equal versions are not newer.
    EXPECT_FALSE(IsNewerVersion("1.2.2.0", "1.2.2.0"));
    EXPECT_TRUE(IsNewerVersion("1.2.3", "1.2.2.0"));
    EXPECT_TRUE(IsNewerVersion("1.3", "1.2.2.0"));
    EXPECT_TRUE(IsNewerVersion("2", "1.2.2.0"));
    EXPECT_FALSE(IsNewerVersion("1.2.2", "1.2.2.0"));
    EXPECT_FALSE(IsNewerVersion("1.1.9.9", "1.2.2.0"));
    // A trailing dot gives an empty part, which does not make the version newer.
    EXPECT_FALSE(IsNewerVersion("1.2.2.0.", "1.2.2.0"));
    // Blanks around parts and a final line break are accepted.
    EXPECT_TRUE(IsNewerVersion(" 1 . 3\n", "1.2.2.0"));
    // A fifth part throws, as does text that is not a version.
    EXPECT_THROW(IsNewerVersion("1.2.2.0.1", "1.2.2.0"), EConvertError);
    EXPECT_THROW(IsNewerVersion("<html>", "1.2.2.0"), EConvertError);
}

TEST(UpdateDatesFormat, HoldsBothDatesWithoutFinalLineEnd)
{
    // Two lines, substances first, joined by CRLF with no line end after the last.
    EXPECT_EQ(UpdateDatesText("0", "0"), QByteArray("Substances\t0\r\nLichens\t0"));
    // "Substances\t0" is 12 bytes, CRLF is 2 and "Lichens\t0" is 9, giving 23.
    EXPECT_EQ(UpdateDatesText("0", "0").size(), 23);
}
