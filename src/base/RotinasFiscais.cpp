#include "base/RotinasFiscais.h"
#include "db/RotinasSQL.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/VbError.h"

namespace DV2004RotinasBase {

QString SoDigitos(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() >= '0' && c.unicode() <= '9') out += c;
    return out;
}

bool ValidaNIFPT(const QString& nif)
{
    const QString d = SoDigitos(nif);
    // Nine zeros pass the check digit but name nobody.
    if (d.size() != 9 || d == u"000000000") return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += (d[i].unicode() - '0') * (9 - i);
    int check = 11 - sum % 11;
    if (check > 9) check = 0;
    return d[8].unicode() - '0' == check;
}

namespace {
bool hasNonBlank(const QString& s)
{
    for (QChar c : s)
        if (c != u' ') return true;
    return false;
}
} // namespace

bool NIFValido(const QString& pais, const QString& nif)
{
    return pais.toUpper() == u"PT" ? ValidaNIFPT(nif) : hasNonBlank(nif);
}

bool NIFTamanhoValido(const QString& pais, const QString& nif)
{
    return pais.toUpper() == u"PT" ? SoDigitos(nif).size() == 9 : hasNonBlank(nif);
}

bool NIFParticular(const QString& pais, const QString& nif)
{
    if (pais.toUpper() != u"PT") return false;
    const QString n = QString(nif).remove(u' ');
    return n.startsWith(u'1') || n.startsWith(u'2') || n.startsWith(u'3') || n.startsWith(QStringLiteral("45"))
        || n.left(8) == u"99999999";
}

QString RecusaTamanhoNIF(const QString& pais, const QString& nif)
{
    return pais.toUpper() == u"PT" && SoDigitos(nif).size() != 9 ? QStringLiteral("NIF inválido, tem de ter 9 algarismos!") : QString();
}

QString RecusaAlgarismosNIF(const QString& pais, const QString& nif)
{
    const QString n = pais.toUpper() == u"PT" ? SoDigitos(nif) : nif;
    return NIFValido(pais, n) ? QString() : QStringLiteral("NIF Português é inválido... verifique os algarismos digitados ");
}

QString RecusaNIFDocumento(const QString& pais, const QString& nif)
{
    const QString t = RecusaTamanhoNIF(pais, nif);
    return t.isEmpty() ? RecusaAlgarismosNIF(pais, nif) : t;
}

long IdPaisCodigo(db::Connection& cn, const QString& codigo)
{
    if (codigo == u"PT") return 0;
    const QString lit = SQLTextoLiteral(codigo);
    db::Recordset rs = cn.Query(
        QStringLiteral("SELECT IdPais FROM Paises WHERE CASE WHEN LTRIM(RTRIM(COALESCE(IsoPais, ''))) <> '' "
                       "THEN IsoPais ELSE CodPais END = ") + lit);
    return rs.Eof() ? -1 : long(rs.Long(QStringLiteral("IdPais")));
}

QString DigitoControloEAN(const QString& codigo)
{
    int sum = 0;
    for (qsizetype i = 0; i < codigo.size(); ++i) {
        const QChar c = codigo[i];
        const int v = c.unicode() >= '0' && c.unicode() <= '9' ? c.unicode() - '0' : 0;
        sum += v * (i % 2 == 0 ? 3 : 1);
    }
    return QString::number((10 - sum % 10) % 10);
}

QString CodigoComDigitoEAN(const QString& codigo) { return codigo + DigitoControloEAN(codigo); }

bool ValidaCodigoPostal(QString& codigoPostal, QString& mensagem)
{
    codigoPostal = codigoPostal.trimmed();
    const QString estrutura = QStringLiteral("Estrutura do Código postal é Inválida (0000-000 Localidade)");
    if (codigoPostal.size() < 10) {
        mensagem = QStringLiteral("Código postal com tamanho Inválido (Mínimo de 10 caracteres)");
        return false;
    }
    if (codigoPostal[4] != u'-' || codigoPostal[8] != u' ') {
        mensagem = estrutura;
        return false;
    }
    int digits = 0;
    for (int i = 0; i < 8; ++i)
        if (codigoPostal[i].unicode() >= '0' && codigoPostal[i].unicode() <= '9') ++digits;
    if (digits != 7) {
        mensagem = estrutura;
        return false;
    }
    mensagem.clear();
    return true;
}

bool SoAlfanumerico(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z'))) return false;
    }
    return true;
}

QString FormataValorQR(Currency valor)
{
    // Two decimals, halves away from zero, no grouping, "." as the separator.
    const int64_t raw = valor.raw();
    const bool neg = raw < 0;
    const unsigned long long a = neg ? 0ULL - (unsigned long long)raw : (unsigned long long)raw;
    const unsigned long long cents = (a + 50) / 100;
    const QString s = QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    return neg && cents ? u'-' + s : s;
}

QString CodigoTipoSAFT(int numero)
{
    static const char* const codes[] = {"FT", "ND", "AA", "NC", "TD", "DA", "VD", "TV", "RG", "RE", "AC", "GR",
                                        "GT", "EC", "OR", "AV", "OB", "OT", "FS", "GC", "GD", "GA", "OI", "FT",
                                        "NC", "RC", "FR", "DC", "FC", "CC", "NE", "OR", "PF", "CM", "FO", "OU"};
    if (numero < 1 || numero > 36) return QStringLiteral("??");
    return QString::fromLatin1(codes[numero - 1]);
}

bool TipoSAFTAssinado(int numero)
{
    if (numero < 1 || numero > 36) return false;
    return (numero <= 8) || numero == 12 || numero == 13 || (numero >= 19 && numero <= 22) || numero == 24
        || numero == 25 || numero >= 27;
}

QString ComandoQRCodeESCPOS(const QString& dados, int tamanhoModulo, int nivelCorreccao, int modelo)
{
    const auto byte = [](int v) {
        if (v < 0 || v > 255) throw platform::VbError::invalidArgument();
        return QChar(char16_t(v));
    };
    if (dados.size() + 3 > 32767) throw platform::VbError::overflow();
    const int n = int(dados.size()) + 3;
    QString s;
    for (int b : {29, 40, 107, 4, 0, 49, 65}) s += byte(b);
    s += byte(49 + modelo);
    s += byte(0);
    for (int b : {29, 40, 107, 3, 0, 49, 67}) s += byte(b);
    s += byte(tamanhoModulo);
    for (int b : {29, 40, 107, 3, 0, 49, 69}) s += byte(b);
    s += byte(48 + nivelCorreccao);
    for (int b : {29, 40, 107}) s += byte(b);
    s += byte(n % 256);
    s += byte(n / 256);
    for (int b : {49, 80, 48}) s += byte(b);
    s += dados;
    for (int b : {29, 40, 107, 3, 0, 49, 81, 48}) s += byte(b);
    return s;
}

} // namespace DV2004RotinasBase
