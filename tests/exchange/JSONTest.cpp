/*
 * Checks a lenient JSON reader: what it makes of malformed texts and which ones end in ErroJSON.
 * LerJSON turns a text into a tree of Valor nodes; the table test flattens that tree with dump and
 * compares strings, while the later tests mostly look into the dictionaries directly. A text with
 * no object or list in it gives a Vazio value rather than an error. The tests share no state, so
 * their order does not matter.
 */
#include "exchange/nif/JSON.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

// A compact picture of what was read: {k:v,...}, [v,...], "text", i16:n, i32:n, d:n, true, null.
QString dump(const JSON::Valor& v)
{
    switch (v.tipo) {
    case JSON::Valor::Vazio: return "none";
    case JSON::Valor::Nulo: return "null";
    case JSON::Valor::Booleano: return v.b ? "true" : "false";
    // Both integer kinds keep their number in i, so only the prefix tells them apart: "12" must
    // give i32:12, while the malformed "1-2" gives i16:0.
    case JSON::Valor::Inteiro16: return "i16:" + QString::number(v.i);
    case JSON::Valor::Inteiro32: return "i32:" + QString::number(v.i);
    // Fifteen digits keep 3000000000 written out; the default precision of six would print 3e+09.
    case JSON::Valor::Duplo: return "d:" + QString::number(v.d, 'g', 15);
    case JSON::Valor::Texto: return '"' + v.s + '"';
    case JSON::Valor::Dic: {
        QStringList l;
        // Follows the order of Chaves, so the picture also shows where a repeated key ended up.
        for (const QString& k : v.dic->Chaves()) l << k + ':' + dump(v.dic->Item(k));
        return '{' + l.join(',') + '}';
    }
    case JSON::Valor::Col: {
        QStringList l;
        for (const auto& i : v.col->itens) l << dump(i);
        return '[' + l.join(',') + ']';
    }
    }
    return {};
}

} // namespace

TEST(JSON, ReadsWellFormedAndLenientTexts)
{
    // Damage is repaired where it stands: a wrong closing bracket still closes the list, an
    // unknown escape keeps its backslash, and a text cut short keeps what was read so far.
    // 3000000000 becomes a double because it is above 2147483647, the largest 32-bit integer.
    const std::vector<std::pair<QString, QString>> casos = {
        {"{}", "{}"},
        {"[]", "[]"},
        {R"({"a": 1, "b": [true, false, null], "c": {"d": "x"}})", R"({a:i32:1,b:[true,false,null],c:{d:"x"}})"},
        {R"({"a": 1, "b": 2, "a": 3})", "{b:i32:2,a:i32:3}"},
        {R"({"a", "b"})", "{a:null,b:null}"},
        {R"({"a"})", "{a:null}"},
        {R"({name: 5})", "{:i32:5}"},
        {"[1,,2]", "[i32:1,null,i32:2]"},
        {"[true, TRUE, t, False, nil, NULL]", "[true,true,true,false,null,null]"},
        {R"(["\u00e9", "\u00e9a1", "\q", "\"\/\\\n\t", 'it''s'])", "[\"é\",\"éa1\",\"\\q\",\"\"/\\\n\t\",\"it\"]"},
        {R"(["\u4", "\uZ"])", "[\"\x04\",\"\\uZ\"]"},
        {"['a \"b\"']", "[\"a \"b\"\"]"},
        {"[12, 12.5, 1e3, -7, +3, 3000000000, 1-2, -]", "[i32:12,d:12.5,d:1000,i32:-7,i32:3,d:3000000000,i16:0,i16:0]"},
        {"resposta: {\"a\": 1} lixo", "{a:i32:1}"},
        {"texto sem chavetas", "none"},
        {"", "none"},
        {R"({"a": 1, "b": {"c": 2)", "{a:i32:1,b:{c:i32:2}}"},
        {R"({"a": 1, )", "{a:i32:1,:null}"},
        {R"({"a": "corta)", "{a:\"corta\"}"},
        {"[1}", "[i32:1]"},
        {R"({"a": [1, 2}, "b": 3})", "{a:[i32:1,i32:2],b:i32:3}"},
        {R"({"a": "x\)", "{a:\"x\\\"}"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(dump(JSON::LerJSON(texto)), esperado) << texto.toStdString();
}

TEST(JSON, TwoSituationsRaiseAnError)
{
    EXPECT_THROW(JSON::LerJSON(R"({"": 1, )"), JSON::ErroJSON);
    // 1e400 is beyond the largest double, about 1.8e308.
    EXPECT_THROW(JSON::LerJSON("[1e400]"), JSON::ErroJSON);
}

TEST(JSON, DictionaryTestAndTextForm)
{
    const JSON::Valor v = JSON::LerJSON(R"({"o": {}, "l": [], "n": 10711, "b": true, "z": null, "d": 2.5})");
    ASSERT_TRUE(JSON::EDicionario(v));
    EXPECT_TRUE(JSON::EDicionario(v.dic->Item("o")));
    EXPECT_FALSE(JSON::EDicionario(v.dic->Item("l")));
    // Asking for an absent key is no error: the value that comes back is not a dictionary and its
    // text form is empty.
    EXPECT_FALSE(JSON::EDicionario(v.dic->Item("nada")));
    EXPECT_EQ(v.dic->Item("n").ComoTexto(), "10711");
    EXPECT_EQ(v.dic->Item("b").ComoTexto(), "True");
    EXPECT_EQ(v.dic->Item("z").ComoTexto(), "");
    EXPECT_EQ(v.dic->Item("nada").ComoTexto(), "");
    EXPECT_EQ(v.dic->Item("d").ComoTexto(), "2.5");
    EXPECT_THROW(v.dic->Item("o").ComoTexto(), JSON::ErroJSON);
}

// Deep nesting and huge texts end the read with a clear error, never with the stack or the
// memory exhausted; up to the limit everything reads as before, leniency included.
TEST(JSON, DepthAndSizeLimits)
{
    const auto encaixa = [](int n, char abre, char fecha, const char* meio) {
        return QString(n, QChar::fromLatin1(abre)) + QString::fromLatin1(meio) + QString(n, QChar::fromLatin1(fecha));
    };
    // QString's constructor repeats only a single character, so each x is a placeholder for one
    // opened object.
    const QString objectos = QString(JSON::ProfundidadeMaxima, u'x').replace(u'x', QStringLiteral("{\"a\":"));
    const struct {
        const char* nome;
        QString texto;
        const char* erro; // nullptr: reads
    } casos[] = {
        {"lists at the limit", encaixa(JSON::ProfundidadeMaxima, '[', ']', "1"), nullptr},
        {"objects at the limit, never closed", objectos + "1", nullptr},
        {"one list too deep", encaixa(JSON::ProfundidadeMaxima + 1, '[', ']', ""), "mais de 512 níveis"},
        {"100,000 lists", encaixa(100000, '[', ']', ""), "mais de 512 níveis"},
        {"100,000 lists never closed", QString(100000, u'['), "mais de 512 níveis"},
        {"100,000 objects", QString(100000, u'x').replace(u'x', QStringLiteral("{\"a\":[")), "mais de 512 níveis"},
        {"a text over the size limit", u'[' + QString(JSON::TamanhoMaximo, u' ') + u']', "caracteres, mais do que os"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.erro) {
            // Anything but Vazio will do: these cases prove only that the limit itself is still
            // accepted.
            EXPECT_NE(JSON::LerJSON(c.texto).tipo, JSON::Valor::Vazio);
            continue;
        }
        try {
            JSON::LerJSON(c.texto);
            // Reached only when LerJSON returned, so a limit that stops working fails here.
            ADD_FAILURE() << "read without an error";
        } catch (const JSON::ErroJSON& e) {
            EXPECT_TRUE(e.descricao().contains(QString::fromUtf8(c.erro))) << e.descricao().toStdString();
        }
    }
}

// A key given again goes last with its new value, however many keys the object holds.
TEST(JSON, KeysGivenAgainInABigObject)
{
    QString t = QStringLiteral("{");
    for (int i = 0; i < 50000; ++i) t += QStringLiteral("\"k%1\":%1,").arg(i);
    // Gives the 25,000 even keys again, negated. The odd keys then fill positions 0 to 24999 and
    // the even ones follow from 25000, so k0 moves from first place to the middle.
    for (int i = 0; i < 50000; i += 2) t += QStringLiteral("\"k%1\":-%1,").arg(i);
    t += u'}';
    const JSON::Valor v = JSON::LerJSON(t);
    ASSERT_TRUE(JSON::EDicionario(v));
    // The comma left before the closing brace must not add an entry of its own.
    EXPECT_EQ(v.dic->Count(), 50000);
    const QStringList chaves = v.dic->Chaves();
    EXPECT_EQ(chaves.value(0), "k1");
    EXPECT_EQ(chaves.value(24999), "k49999");
    EXPECT_EQ(chaves.value(25000), "k0");
    EXPECT_EQ(chaves.last(), "k49998");
    EXPECT_EQ(v.dic->Item("k49998").i, -49998);
    EXPECT_EQ(v.dic->Item("k7").i, 7);
}
