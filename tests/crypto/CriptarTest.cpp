/*
 * Checks three related ciphers and the steps they share. Text becomes Windows-1252 codes, check
 * codes are added, and the enciphered result is packed into printable characters; deciphering
 * undoes this and verifies the outcome before giving the text back. A call returns either a value
 * or a refusal with its reason, though the older generation throws when a text is beyond its
 * checksum's range. Fixed cipher texts pin the format, since data already stored has to stay
 * readable.
 */
#include "crypto/Cls2001Criptar.h"
#include "crypto/CriptarComum.h"
#include "crypto/cls0000Criptar.h"
#include "crypto/cls2004Criptar.h"
#include "platform/VbError.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

using crypto::Cls2001Criptar;
using crypto::cls0000Criptar;
using crypto::cls2004Criptar;

namespace {

// Packed length for m codes: three codes become four characters, and a partial group costs one
// extra. For example 6 gives 8, 7 gives 10 and 18 gives 24.
int comprimentoCifra(int m) { return m + (m + 2) / 3; }

// From ";" (59) to "z" (122) there are 64 consecutive characters, one for each 6-bit value. An
// empty string passes, which the zero-length packing case needs.
bool soAlfabeto(const QString& s)
{
    for (const QChar c : s)
        if (c < u';' || c > u'z') return false;
    return true;
}

// Form of the security code: three digits, a hyphen and six digits, ten characters in total.
const QString kSelo = QStringLiteral("^\\d{3}-\\d{6}$");

struct Caso {
    const char* texto;
    const char* chave;
};
// The texts have no outer blanks, since enciphering trims them and the round trip would then
// differ. Their characters all exist in Windows-1252, one code apiece, so the length of the
// QString is also the number of codes. Keys range from empty to longer than the text.
const Caso kCasos[] = {
    {"a", "kv"},
    {"PASSWORD", "ADM1"},
    {"Ação à beira-mar, €5 – «já»", "chave"},
    {"SELECT * FROM Produto WHERE Nome = 'x;y=z' AND [a] \\ b", "abcdef"},
    {"123456789012345678901234567890", ""},
    {"x y", "uma chave bem mais comprida do que o texto"},
};

} // namespace

// ---- Shared steps ----

TEST(CriptarComum, PackingRoundTripsEveryCodeAndLength)
{
    QByteArray codes;
    for (int i = 0; i < 256; ++i) codes.append(char(i));
    // Prefixes of 0 to 256 codes cover the three possible remainders of the last group of three,
    // as well as the empty input.
    for (int n = 0; n <= 256; n += 1) {
        const QByteArray part = codes.left(n);
        const QString packed = crypto::cripta::empacota(part);
        ASSERT_EQ(packed.size(), comprimentoCifra(n)) << n;
        ASSERT_TRUE(soAlfabeto(packed)) << n;
        ASSERT_EQ(crypto::cripta::desempacota(packed), part) << n;
    }
}

TEST(CriptarComum, Windows1252CodesRoundTrip)
{
    // These marks sit mostly in 0x80 to 0x9F, where Windows-1252 differs from Latin-1; a plain
    // Latin-1 conversion would lose them.
    const QString s = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ çãõÁ");
    EXPECT_EQ(crypto::cripta::texto(crypto::cripta::codigos(s)), s);
    EXPECT_EQ(crypto::cripta::codigos(QStringLiteral("€")), QByteArray("\x80"));
    // The replacement is final: a character outside the code page deciphers as "?".
    EXPECT_EQ(crypto::cripta::codigos(QStringLiteral("ā")), QByteArray("?")); // outside the code page
}

TEST(CriptarComum, KeyStepsAndTheirRange)
{
    // An empty key is valid and gives the neutral pair. The limit below agrees with a sum of codes
    // held in 16 bits: 128 times 255 is 32640, under 32767, while 129 times 255 is 32895, over it.
    EXPECT_EQ(crypto::cripta::passos2004(QString()), std::make_pair(1, 1));
    EXPECT_NO_THROW(crypto::cripta::passos2004(QString(128, QChar(0xFF))));
    EXPECT_THROW(crypto::cripta::passos2004(QString(129, QChar(0xFF))), platform::VbError);
}

// ---- Older generation ----

namespace {
// The refusal's text, or "" when the call gave a value.
template <class R>
QString recusa(const R& r)
{
    // The empty result makes a comparison with the expected reason fail when a call succeeds
    // unexpectedly.
    if (r) return {};
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada);
    return r.resultado().texto();
}
} // namespace

TEST(Cls2001Criptar, RoundTripsAndCipherTextForm)
{
    for (const Caso& k : kCasos) {
        const QString texto = QString::fromUtf8(k.texto), chave = QString::fromUtf8(k.chave);
        const auto e = Cls2001Criptar::Encripta(texto, chave);
        ASSERT_TRUE(e) << k.texto;
        // This generation adds six codes to the text. PASSWORD has 8, so 14 codes are packed into
        // 19 characters.
        EXPECT_EQ(e->texto.size(), comprimentoCifra(int(texto.size()) + 6)) << k.texto;
        EXPECT_TRUE(soAlfabeto(e->texto)) << k.texto;
        EXPECT_TRUE(QRegularExpression(kSelo).match(e->CodigoSeguranca()).hasMatch()) << e->CodigoSeguranca().toStdString();

        const auto d = Cls2001Criptar::Desencripta(e->texto, chave);
        ASSERT_TRUE(d) << k.texto;
        EXPECT_EQ(d->texto, texto);
        // Deciphering yields the same security code as enciphering, so the code can be compared
        // without keeping it beside the text.
        EXPECT_EQ(d->CodigoSeguranca(), e->CodigoSeguranca());
    }
}

// Outer blanks of the text are dropped for good, so the original spacing does not come back.
// Blanks and letter case in the key make no difference on either side.
TEST(Cls2001Criptar, TrimsTextAndNormalisesKey)
{
    const auto a = Cls2001Criptar::Encripta(QStringLiteral("  segredo "), QStringLiteral("  ChAvE "));
    const auto b = Cls2001Criptar::Encripta(QStringLiteral("segredo"), QStringLiteral("chave"));
    const auto c = Cls2001Criptar::Encripta(QStringLiteral("segredo"), QStringLiteral("chave"));
    EXPECT_EQ(a->texto, b->texto);
    EXPECT_EQ(b->texto, c->texto); // deterministic
    const auto d = Cls2001Criptar::Desencripta(a->texto, QStringLiteral("CHAVE"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->texto, "segredo");
}

// Another key changes the cipher text but not the security code, so equal codes mean nothing about
// the keys used.
TEST(Cls2001Criptar, SecurityCodeDependsOnTheTextAlone)
{
    const auto a = Cls2001Criptar::Encripta(QStringLiteral("NIF 501234567"), QStringLiteral("um"));
    const auto b = Cls2001Criptar::Encripta(QStringLiteral("NIF 501234567"), QStringLiteral("outra"));
    EXPECT_NE(a->texto, b->texto);
    EXPECT_EQ(a->CodigoSeguranca(), b->CodigoSeguranca());
}

// Texts stored by earlier builds still read, and the same texts are written: the format is
// the stored data's.
TEST(Cls2001Criptar, StoredTextsAreKeptByteForByte)
{
    const struct {
        const char *texto, *chave, *guardada, *selo;
    } casos[] = {
        {"MinhaSenha", "ADM", "kXqe_di<acpXC@>P@ybI@[", "509-049581"},
        {"Ação à beira-mar", "chave", "[PMG^m@_uxxQy?RzWeCtjIaQ=;iUEJ", "931-431861"},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto), guardada = QString::fromLatin1(c.guardada);
        const auto e = Cls2001Criptar::Encripta(texto, QString::fromLatin1(c.chave));
        ASSERT_TRUE(e) << c.texto;
        EXPECT_EQ(e->texto, guardada);
        EXPECT_EQ(e->CodigoSeguranca(), c.selo);
        // The key is given in lower case with blanks around it, so the stored text also proves
        // that deciphering normalises the key by itself.
        const auto d = Cls2001Criptar::Desencripta(guardada, u' ' + QString::fromLatin1(c.chave).toLower() + u' ');
        ASSERT_TRUE(d) << c.texto;
        EXPECT_EQ(d->texto, texto);
        EXPECT_EQ(d->CodigoSeguranca(), c.selo);
    }
    // The checksum behind the first stored case: 5509 ends in the 509 that opens its code
    // 509-049581.
    EXPECT_EQ(Cls2001Criptar::Encripta(QStringLiteral("MinhaSenha"), QStringLiteral("ADM"))->CodigoInterno(), 5509);
}

TEST(Cls2001Criptar, OneCharacterTextGivesTenCharacters)
{
    // One code of text plus six added makes seven, packed as 7 + 3 characters.
    EXPECT_EQ(Cls2001Criptar::Encripta(QStringLiteral("x"), QStringLiteral("kv"))->texto.size(), 10);
}

TEST(Cls2001Criptar, DecipherOutcomes)
{
    const auto e = Cls2001Criptar::Encripta(QStringLiteral("MinhaSenha"), QStringLiteral("ADM"));
    ASSERT_TRUE(e);

    EXPECT_EQ(recusa(Cls2001Criptar::Desencripta(e->texto, QStringLiteral("ADN"))), "[Inválido]");

    // Too short to hold a single code, this input succeeds with an empty text and a zero checksum.
    // A caller has to tell that apart from a real secret; cls2004Criptar refuses the same kind of
    // input.
    const auto nada = Cls2001Criptar::Desencripta(QStringLiteral("q"), QStringLiteral("ADM")); // unpacks to nothing
    ASSERT_TRUE(nada);
    EXPECT_EQ(nada->texto, "");
    EXPECT_EQ(nada->CodigoInterno(), 0);

    // unpacks to six codes
    EXPECT_EQ(recusa(Cls2001Criptar::Desencripta(QStringLiteral("abcdefgh"), QStringLiteral("ADM"))), "Texto de encriptação curto");
    EXPECT_EQ(recusa(Cls2001Criptar::Desencripta(QString(), QStringLiteral("ADM"))), "Texto a encriptar vazio");
    // Trimming comes before the test for empty, so blanks alone are refused like an empty text.
    EXPECT_EQ(recusa(Cls2001Criptar::Encripta(QStringLiteral("   "), QStringLiteral("k"))), "Texto a encriptar vazio");

    // Damage: a character below ";" or one changed character never raises.
    QString mau = e->texto;
    mau[3] = u' ';
    EXPECT_NO_THROW(EXPECT_FALSE(Cls2001Criptar::Desencripta(mau, QStringLiteral("ADM"))));
    mau = e->texto;
    // Picks a letter that differs from the one already there; writing a fixed "a" might leave the
    // text unchanged and test nothing.
    mau[5] = mau[5] == u'a' ? u'b' : u'a';
    EXPECT_FALSE(Cls2001Criptar::Desencripta(mau, QStringLiteral("ADM")));
}

TEST(Cls2001Criptar, ChecksumOfSevenDigitsStillVerifies)
{
    const QString longo(130, u'z'); // checksum above 1,000,000
    const auto e = Cls2001Criptar::Encripta(longo, QStringLiteral("kv"));
    ASSERT_TRUE(e);
    // Guards the premise: with six digits or fewer the round trip below would pass without
    // reaching the case it is meant for.
    ASSERT_GE(QString::number(e->CodigoInterno()).size(), 7);
    const auto d = Cls2001Criptar::Desencripta(e->texto, QStringLiteral("kv"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->texto, longo);
}

TEST(Cls2001Criptar, TextOutsideTheChecksumRangeThrows)
{
    // Here the failure is an exception, not a refusal in the result, so callers with very long
    // texts need to catch it.
    EXPECT_THROW((void)Cls2001Criptar::Encripta(QString(10000, QChar(0xFF)), QStringLiteral("k")), platform::VbError);
}

// ---- Current generation ----

TEST(cls2004Criptar, RoundTripsAndCipherTextForm)
{
    for (const Caso& k : kCasos) {
        const QString texto = QString::fromUtf8(k.texto), chave = QString::fromUtf8(k.chave);
        const auto e = cls2004Criptar::Encripta(texto, chave);
        ASSERT_TRUE(e);
        // Eighteen codes are added here against six in the older generation: PASSWORD makes 26
        // codes and 35 characters.
        EXPECT_EQ(e->texto.size(), comprimentoCifra(int(texto.size()) + 18)) << k.texto;
        EXPECT_TRUE(soAlfabeto(e->texto));
        const auto d = cls2004Criptar::Desencripta(e->texto, chave);
        ASSERT_TRUE(d) << k.texto;
        EXPECT_EQ(d->texto, texto);
        EXPECT_EQ(d->CodigoSeguranca(), e->CodigoSeguranca());
        EXPECT_EQ(d->CodigoInterno(), e->CodigoInterno());
    }
}

TEST(cls2004Criptar, KeyFormAndSeals)
{
    const auto a = cls2004Criptar::Encripta(QStringLiteral("FT A/2024"), QStringLiteral(" Chave "));
    const auto b = cls2004Criptar::Encripta(QStringLiteral("FT A/2024"), QStringLiteral("chave"));
    // A different key alters the cipher text and leaves the code alone, so the code depends on the
    // text, as in the older generation.
    const auto c = cls2004Criptar::Encripta(QStringLiteral("FT A/2024"), QStringLiteral("17"));
    EXPECT_EQ(a->texto, b->texto);
    EXPECT_NE(b->texto, c->texto);
    EXPECT_EQ(b->CodigoSeguranca(), c->CodigoSeguranca());
    // An empty key is accepted: 1 + 18 codes make 19, packed as 19 + 7 characters.
    EXPECT_EQ(cls2004Criptar::Encripta(QStringLiteral("x"), QString())->texto.size(), 26);
}

// Texts stored by earlier builds still read, and the same texts are written: the format is
// the stored data's.
TEST(cls2004Criptar, StoredTextsAreKeptByteForByte)
{
    const QString guardada = QStringLiteral("KvQ;lCgfzgRmljgKPp^SI]ksI?=P<qwWpduylmAIuZAAFR");
    const auto e = cls2004Criptar::Encripta(QStringLiteral("senha do correio"), QStringLiteral("kv"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->texto, guardada);
    EXPECT_EQ(e->CodigoSeguranca(), "501-007501");
    // Stored in lower case and read with " KV ": the key is normalised on this side too.
    const auto d = cls2004Criptar::Desencripta(guardada, QStringLiteral(" KV "));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->texto, "senha do correio");
    EXPECT_EQ(d->CodigoSeguranca(), "501-007501");

    // The third variant packs the key along with the text: 3 + 13 + 18 codes are 34, giving 46
    // characters.
    const QString campos = QStringLiteral("K@uHZ]gYiKDsIwOk@X>;P=`Wyz@L<q>aML`KO?\\gC=S@rQ");
    const auto c = cls0000Criptar::Encripta(QStringLiteral("campo1;campo2"), QStringLiteral("lay"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->texto, campos);
    EXPECT_EQ(c->CodigoSeguranca(), "496-719616");
    EXPECT_EQ(cls0000Criptar::Desencripta(campos, QStringLiteral("lay"))->texto, "campo1;campo2");
}

TEST(cls2004Criptar, DecipherRefusalsAndNoSecretInThem)
{
    const QString segredo = QStringLiteral("senha do correio");
    const auto e = cls2004Criptar::Encripta(segredo, QStringLiteral("kv"));
    // Same text and key through the older cipher, to show that the generations are not
    // interchangeable and that a mix-up is reported as an invalid code.
    const auto velho = Cls2001Criptar::Encripta(segredo, QStringLiteral("kv"));
    const struct {
        QString texto;
        QString chave;
        const char* recusa;
    } casos[] = {
        {e->texto, QStringLiteral("kw"), "Código de Segurãnça inválido"}, // a wrong key is no blank password
        {QString(24, u'm'), QStringLiteral("kv"), "Encriptação inválida"},  // unpacks to eighteen codes
        {QStringLiteral("m"), QStringLiteral("kv"), "Encriptação inválida"},  // unpacks to nothing: no empty secret
        {QString(), QStringLiteral("kv"), "Texto a encriptar vazio"},
        {velho->texto, QStringLiteral("kv"), "Código de Segurãnça inválido"}, // the older generation's
        {e->texto, QString(129, QChar(0xFF)), "Texto ou chave fora do alcance da cifra"},
    };
    for (const auto& c : casos) {
        const auto d = cls2004Criptar::Desencripta(c.texto, c.chave);
        EXPECT_EQ(recusa(d), QString::fromUtf8(c.recusa)) << c.recusa;
        // The form meant for the log must not carry the secret, nor the cipher text checked next,
        // whatever the reason for refusing.
        EXPECT_FALSE(d.resultado().paraRegisto().contains(segredo));
        // A string contains the empty string by definition, so the row with an empty cipher text
        // has to be left out or it would fail.
        if (!c.texto.isEmpty()) { EXPECT_FALSE(d.resultado().paraRegisto().contains(c.texto)); }
    }
    EXPECT_EQ(recusa(cls2004Criptar::Encripta(QStringLiteral("   "), QStringLiteral("kv"))), "Texto a encriptar vazio");
    // The same oversized key makes passos2004 throw; this class turns that into a refusal and
    // keeps the engine's own word apart from the message for the user.
    const auto longo = cls2004Criptar::Encripta(segredo, QString(129, QChar(0xFF)));
    EXPECT_EQ(recusa(longo), "Texto ou chave fora do alcance da cifra");
    EXPECT_EQ(longo.resultado().textoMotor(), "Overflow");
}

// ---- Third variant ----

TEST(cls0000Criptar, RoundTripsWithTheKeyInFront)
{
    for (const Caso& k : kCasos) {
        const QString texto = QString::fromUtf8(k.texto), chave = QString::fromUtf8(k.chave);
        const auto e = cls0000Criptar::Encripta(texto, chave);
        ASSERT_TRUE(e);
        // The trimmed key counts towards the length because it is enciphered in front of the text.
        // With key ADM1, PASSWORD makes 4 + 8 + 18 = 30 codes and 40 characters.
        EXPECT_EQ(e->texto.size(), comprimentoCifra(int(chave.trimmed().size() + texto.size()) + 18)) << k.texto;
        // Upper case and a trailing blank must still match the key stored in front, so both sides
        // have to normalise it alike.
        const auto d = cls0000Criptar::Desencripta(e->texto, chave.toUpper() + u' ');
        ASSERT_TRUE(d) << k.texto;
        EXPECT_EQ(d->texto, texto);
    }
    EXPECT_EQ(cls0000Criptar::Encripta(QStringLiteral("x"), QStringLiteral("abc"))->texto.size(), 30);
}

TEST(cls0000Criptar, WrongKeyIsRefused)
{
    const auto e = cls0000Criptar::Encripta(QStringLiteral("campo1;campo2"), QStringLiteral("lay"));
    const auto d = cls0000Criptar::Desencripta(e->texto, QStringLiteral("lax"));
    // The reason differs from the one cls2004Criptar gives for a wrong key, so code that compares
    // these texts must handle both.
    EXPECT_EQ(recusa(d), "Inicialização(vazio)");
    EXPECT_FALSE(d.resultado().paraRegisto().contains(QStringLiteral("campo1")));
}

TEST(cls0000Criptar, KeyTakesPartInTheSealAndEmptyKeyIsTheCurrentGeneration)
{
    const auto a = cls0000Criptar::Encripta(QStringLiteral("certificado"), QStringLiteral("chav1"));
    const auto b = cls0000Criptar::Encripta(QStringLiteral("certificado"), QStringLiteral("chav2"));
    // With the key in front of the text, the code covers both; unlike in the other two classes, it
    // cannot be compared across keys.
    EXPECT_NE(a->CodigoSeguranca(), b->CodigoSeguranca());

    const auto v = cls0000Criptar::Encripta(QStringLiteral("certificado"), QString());
    const auto g = cls2004Criptar::Encripta(QStringLiteral("certificado"), QString());
    // With nothing in front, the result is identical to that of cls2004Criptar, cipher text and
    // code alike.
    EXPECT_EQ(v->texto, g->texto);
    EXPECT_EQ(v->CodigoSeguranca(), g->CodigoSeguranca());
}

TEST(cls0000Criptar, DisguisedSecurityCodeHasNoZeroDigits)
{
    // The text of zeros and the one-letter text are there to vary the digits of the code, which
    // Seguranca must rewrite without a "0" while keeping the length of ten and the hyphen at index
    // 3.
    for (const char* t : {"a", "certificado", "0000000000", "texto mais longo para o selo"}) {
        const auto c = cls0000Criptar::Encripta(QString::fromLatin1(t), QStringLiteral("ftp01"));
        ASSERT_TRUE(c);
        const QString s = cls0000Criptar::Seguranca(*c);
        EXPECT_EQ(s.size(), 10) << t;
        EXPECT_FALSE(s.contains(u'0')) << s.toStdString();
        EXPECT_EQ(s.size(), c->CodigoSeguranca().size());
        EXPECT_EQ(s[3], u'-');
    }
}
