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

int comprimentoCifra(int m) { return m + (m + 2) / 3; }

bool soAlfabeto(const QString& s)
{
    for (const QChar c : s)
        if (c < u';' || c > u'z') return false;
    return true;
}

const QString kSelo = QStringLiteral("^\\d{3}-\\d{6}$");

struct Caso {
    const char* texto;
    const char* chave;
};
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
    const QString s = QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ çãõÁ");
    EXPECT_EQ(crypto::cripta::texto(crypto::cripta::codigos(s)), s);
    EXPECT_EQ(crypto::cripta::codigos(QStringLiteral("€")), QByteArray("\x80"));
    EXPECT_EQ(crypto::cripta::codigos(QStringLiteral("ā")), QByteArray("?")); // outside the code page
}

TEST(CriptarComum, KeyStepsAndTheirRange)
{
    EXPECT_EQ(crypto::cripta::passos2004(QString()), std::make_pair(1, 1));
    EXPECT_NO_THROW(crypto::cripta::passos2004(QString(128, QChar(0xFF))));
    EXPECT_THROW(crypto::cripta::passos2004(QString(129, QChar(0xFF))), platform::VbError);
}

// ---- Older generation ----

TEST(Cls2001Criptar, NewObjectState)
{
    Cls2001Criptar c;
    EXPECT_EQ(c.nErro(), 3);
    EXPECT_EQ(c.Erro(), "Vazio");
    EXPECT_FALSE(c.Valido());
    EXPECT_EQ(c.CodigoInterno(), 0);
}

TEST(Cls2001Criptar, RoundTripsAndCipherTextForm)
{
    for (const Caso& k : kCasos) {
        const QString texto = QString::fromUtf8(k.texto), chave = QString::fromUtf8(k.chave);
        Cls2001Criptar e;
        e.DoEncrypta(texto, chave);
        ASSERT_TRUE(e.Valido()) << k.texto;
        EXPECT_EQ(e.texto(), e.Cripta());
        EXPECT_EQ(e.texto().size(), comprimentoCifra(int(texto.size()) + 6)) << k.texto;
        EXPECT_TRUE(soAlfabeto(e.texto())) << k.texto;
        EXPECT_TRUE(QRegularExpression(kSelo).match(e.CodigoSeguranca()).hasMatch()) << e.CodigoSeguranca().toStdString();

        Cls2001Criptar d;
        d.DoDescrypta(e.texto(), chave);
        EXPECT_TRUE(d.Valido()) << k.texto;
        EXPECT_EQ(d.nErro(), 0);
        EXPECT_EQ(d.Erro(), "");
        EXPECT_EQ(d.texto(), texto);
        EXPECT_EQ(d.CodigoSeguranca(), e.CodigoSeguranca());
    }
}

TEST(Cls2001Criptar, TrimsTextAndNormalisesKey)
{
    Cls2001Criptar a, b, c;
    a.DoEncrypta(QStringLiteral("  segredo "), QStringLiteral("  ChAvE "));
    b.DoEncrypta(QStringLiteral("segredo"), QStringLiteral("chave"));
    c.DoEncrypta(QStringLiteral("segredo"), QStringLiteral("chave"));
    EXPECT_EQ(a.texto(), b.texto());
    EXPECT_EQ(b.texto(), c.texto()); // deterministic
    Cls2001Criptar d;
    d.DoDescrypta(a.texto(), QStringLiteral("CHAVE"));
    EXPECT_TRUE(d.Valido());
    EXPECT_EQ(d.texto(), "segredo");
}

TEST(Cls2001Criptar, SecurityCodeDependsOnTheTextAlone)
{
    Cls2001Criptar a, b;
    a.DoEncrypta(QStringLiteral("NIF 501234567"), QStringLiteral("um"));
    b.DoEncrypta(QStringLiteral("NIF 501234567"), QStringLiteral("outra"));
    EXPECT_NE(a.texto(), b.texto());
    EXPECT_EQ(a.CodigoSeguranca(), b.CodigoSeguranca());
}

TEST(Cls2001Criptar, OneCharacterTextGivesTenCharacters)
{
    Cls2001Criptar c;
    c.DoEncrypta(QStringLiteral("x"), QStringLiteral("kv"));
    EXPECT_EQ(c.texto().size(), 10);
}

TEST(Cls2001Criptar, DecipherOutcomes)
{
    Cls2001Criptar e;
    e.DoEncrypta(QStringLiteral("MinhaSenha"), QStringLiteral("ADM"));

    Cls2001Criptar d;
    d.DoDescrypta(e.texto(), QStringLiteral("ADN"));
    EXPECT_EQ(d.nErro(), 2);
    EXPECT_EQ(d.Erro(), "[Inválido]");
    EXPECT_FALSE(d.Valido());
    EXPECT_EQ(d.CodigoInterno(), 0);
    EXPECT_EQ(d.CodigoSeguranca(), "000-000000");

    d.DoDescrypta(QStringLiteral("q"), QStringLiteral("ADM")); // unpacks to nothing
    EXPECT_EQ(d.nErro(), 0);
    EXPECT_TRUE(d.Valido());
    EXPECT_EQ(d.texto(), "");

    d.DoDescrypta(QStringLiteral("abcdefgh"), QStringLiteral("ADM")); // unpacks to six codes
    EXPECT_EQ(d.nErro(), 4);
    EXPECT_EQ(d.Erro(), "Texto de encriptação curto");
    EXPECT_FALSE(d.Valido());

    d.DoDescrypta(QString(), QStringLiteral("ADM"));
    EXPECT_EQ(d.nErro(), 1);
    EXPECT_EQ(d.Erro(), "Texto a encriptar vazio");

    // Damage: a character below ";" or one changed character never raises.
    QString mau = e.texto();
    mau[3] = u' ';
    EXPECT_NO_THROW(d.DoDescrypta(mau, QStringLiteral("ADM")));
    EXPECT_FALSE(d.Valido());
    mau = e.texto();
    mau[5] = mau[5] == u'a' ? u'b' : u'a';
    d.DoDescrypta(mau, QStringLiteral("ADM"));
    EXPECT_FALSE(d.Valido());
}

TEST(Cls2001Criptar, EmptyTextKeepsThePreviousChecksum)
{
    Cls2001Criptar c;
    c.DoEncrypta(QStringLiteral("abc"), QStringLiteral("k"));
    const QString selo = c.CodigoSeguranca();
    c.DoEncrypta(QStringLiteral("   "), QStringLiteral("k"));
    EXPECT_EQ(c.nErro(), 1);
    EXPECT_EQ(c.texto(), "");
    EXPECT_EQ(c.CodigoSeguranca(), selo);
}

TEST(Cls2001Criptar, ChecksumOfSevenDigitsStillVerifies)
{
    const QString longo(130, u'z'); // checksum above 1,000,000
    Cls2001Criptar e, d;
    e.DoEncrypta(longo, QStringLiteral("kv"));
    ASSERT_GE(QString::number(e.CodigoInterno()).size(), 7);
    d.DoDescrypta(e.texto(), QStringLiteral("kv"));
    EXPECT_TRUE(d.Valido());
    EXPECT_EQ(d.texto(), longo);
}

TEST(Cls2001Criptar, TextOutsideTheChecksumRangeThrows)
{
    Cls2001Criptar c;
    EXPECT_THROW(c.DoEncrypta(QString(10000, QChar(0xFF)), QStringLiteral("k")), platform::VbError);
}

// ---- Current generation ----

TEST(cls2004Criptar, NewObjectState)
{
    cls2004Criptar c;
    EXPECT_EQ(c.NumErro(), 3);
    EXPECT_EQ(c.MsgErro(), "Inicialização(vazio)");
    EXPECT_FALSE(c.Valido());
    EXPECT_EQ(c.CodigoInterno(), 0);
}

TEST(cls2004Criptar, RoundTripsAndCipherTextForm)
{
    for (const Caso& k : kCasos) {
        const QString texto = QString::fromUtf8(k.texto), chave = QString::fromUtf8(k.chave);
        cls2004Criptar e, d;
        e.DoEncrypta(texto, chave);
        ASSERT_TRUE(e.Valido());
        EXPECT_EQ(e.texto().size(), comprimentoCifra(int(texto.size()) + 18)) << k.texto;
        EXPECT_TRUE(soAlfabeto(e.texto()));
        d.DoDescrypta(e.texto(), chave);
        EXPECT_TRUE(d.Valido()) << k.texto;
        EXPECT_EQ(d.texto(), texto);
        EXPECT_EQ(d.CodigoSeguranca(), e.CodigoSeguranca());
        EXPECT_EQ(d.CodigoInterno(), e.CodigoInterno());
    }
}

TEST(cls2004Criptar, KeyFormAndSeals)
{
    cls2004Criptar a, b, c;
    a.DoEncrypta(QStringLiteral("FT A/2024"), QStringLiteral(" Chave "));
    b.DoEncrypta(QStringLiteral("FT A/2024"), QStringLiteral("chave"));
    c.DoEncrypta(QStringLiteral("FT A/2024"), QStringLiteral("17"));
    EXPECT_EQ(a.texto(), b.texto());
    EXPECT_NE(b.texto(), c.texto());
    EXPECT_EQ(b.CodigoSeguranca(), c.CodigoSeguranca());

    cls2004Criptar um;
    um.DoEncrypta(QStringLiteral("x"), QString());
    EXPECT_EQ(um.texto().size(), 26);
}

TEST(cls2004Criptar, DecipherOutcomes)
{
    cls2004Criptar e, d;
    e.DoEncrypta(QStringLiteral("senha do correio"), QStringLiteral("kv"));

    d.DoDescrypta(e.texto(), QStringLiteral("kw"));
    EXPECT_EQ(d.NumErro(), 2);
    EXPECT_EQ(d.MsgErro(), "Código de Segurãnça inválido");
    EXPECT_FALSE(d.Valido());
    EXPECT_EQ(d.texto(), "");
    EXPECT_EQ(d.CodigoInterno(), 0);
    EXPECT_EQ(d.CodigoSeguranca(), "000-000000");

    d.DoDescrypta(QString(24, u'm'), QStringLiteral("kv")); // unpacks to eighteen codes
    EXPECT_EQ(d.NumErro(), 4);
    EXPECT_EQ(d.MsgErro(), "Encriptação inválida");
    EXPECT_EQ(d.texto(), "");

    d.DoDescrypta(QStringLiteral("m"), QStringLiteral("kv"));
    EXPECT_EQ(d.NumErro(), 0);
    EXPECT_EQ(d.texto(), "");
    EXPECT_EQ(d.CodigoInterno(), 0);

    // A text of the older generation is not one of this generation.
    Cls2001Criptar velho;
    velho.DoEncrypta(QStringLiteral("senha do correio"), QStringLiteral("kv"));
    d.DoDescrypta(velho.texto(), QStringLiteral("kv"));
    EXPECT_FALSE(d.Valido());
    EXPECT_EQ(d.texto(), "");
}

// ---- Third variant ----

TEST(cls0000Criptar, RoundTripsWithTheKeyInFront)
{
    for (const Caso& k : kCasos) {
        const QString texto = QString::fromUtf8(k.texto), chave = QString::fromUtf8(k.chave);
        cls0000Criptar e, d;
        e.DoEncrypta(texto, chave);
        ASSERT_TRUE(e.Valido());
        EXPECT_EQ(e.texto().size(), comprimentoCifra(int(chave.trimmed().size() + texto.size()) + 18)) << k.texto;
        d.DoDescrypta(e.texto(), chave.toUpper() + u' ');
        EXPECT_TRUE(d.Valido()) << k.texto;
        EXPECT_EQ(d.texto(), texto);
    }
    cls0000Criptar um;
    um.DoEncrypta(QStringLiteral("x"), QStringLiteral("abc"));
    EXPECT_EQ(um.texto().size(), 30);
}

TEST(cls0000Criptar, WrongKeyIsStateThree)
{
    cls0000Criptar e, d;
    e.DoEncrypta(QStringLiteral("campo1;campo2"), QStringLiteral("lay"));
    d.DoDescrypta(e.texto(), QStringLiteral("lax"));
    EXPECT_EQ(d.NumErro(), 3);
    EXPECT_EQ(d.MsgErro(), "Inicialização(vazio)");
    EXPECT_FALSE(d.Valido());
    EXPECT_EQ(d.texto(), "");
    EXPECT_EQ(d.CodigoSeguranca(), "000-000000");
}

TEST(cls0000Criptar, KeyTakesPartInTheSealAndEmptyKeyIsTheCurrentGeneration)
{
    cls0000Criptar a, b;
    a.DoEncrypta(QStringLiteral("certificado"), QStringLiteral("chav1"));
    b.DoEncrypta(QStringLiteral("certificado"), QStringLiteral("chav2"));
    EXPECT_NE(a.CodigoSeguranca(), b.CodigoSeguranca());

    cls0000Criptar v;
    cls2004Criptar g;
    v.DoEncrypta(QStringLiteral("certificado"), QString());
    g.DoEncrypta(QStringLiteral("certificado"), QString());
    EXPECT_EQ(v.texto(), g.texto());
    EXPECT_EQ(v.CodigoSeguranca(), g.CodigoSeguranca());
}

TEST(cls0000Criptar, DisguisedSecurityCodeHasNoZeroDigits)
{
    for (const char* t : {"a", "certificado", "0000000000", "texto mais longo para o selo"}) {
        cls0000Criptar c;
        c.DoEncrypta(QString::fromLatin1(t), QStringLiteral("ftp01"));
        const QString s = c.Seguranca();
        EXPECT_EQ(s.size(), 10) << t;
        EXPECT_FALSE(s.contains(u'0')) << s.toStdString();
        EXPECT_EQ(s.size(), c.CodigoSeguranca().size());
        EXPECT_EQ(s[3], u'-');
    }
}
