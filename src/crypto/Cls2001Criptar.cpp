/*
 * Enciphers and deciphers short texts that carry their own checksum. Both directions schedule the
 * generator from the trimmed, lower-cased key; enciphering appends a six-character sum field,
 * swaps, XORs and packs, and deciphering runs those steps backwards before comparing the sum. An
 * overflowing sum leaves as an exception, not as a refusal.
 */
#include "crypto/Cls2001Criptar.h"

namespace crypto {

using namespace crypto::cripta;

namespace {
constexpr int kPasso = 3; // this generation's transposition step
int peso(int i) { return i; }
QString seisDigitos(int64_t s) { return QStringLiteral("%1").arg(s, 6, 10, QLatin1Char('0')); }
platform::Resultado vazio() { return platform::Resultado::recusada(QStringLiteral("Texto a encriptar vazio")); }
} // namespace

platform::ResultadoDe<Cifra2001> Cls2001Criptar::Encripta(const QString& text, const QString& key)
{
    const QString chave = normalizaChave(key);
    const QString plano = apara(text);
    if (plano.isEmpty()) return vazio();
    Gerador g;
    agendaChave(g, codigos(chave));
    QByteArray t = codigos(plano);
    // Each code weighs its 1-based position: "AB" gives 65*1 + 66*2 = 197, stored right-aligned in
    // blanks while the returned checksum reads "000197".
    const int32_t s = somaPesada(t, peso);
    Cifra2001 r;
    r.checksum = seisDigitos(s);
    // The field: the digits right-aligned in six places, or the first six of a longer number.
    const QString digitos = QString::number(s);
    t += codigos(digitos.size() >= 6 ? digitos.left(6) : digitos.rightJustified(6, u' '));
    transpoe(t, kPasso);
    fluxo(g, t);
    r.texto = empacota(t);
    return r;
}

platform::ResultadoDe<Cifra2001> Cls2001Criptar::Desencripta(const QString& text, const QString& key)
{
    if (text.isEmpty()) return vazio();
    Gerador g;
    agendaChave(g, codigos(normalizaChave(key)));
    QByteArray t = desempacota(text);
    fluxo(g, t);
    transpoe(t, kPasso);
    const qsizetype m = t.size();
    // A single character from ";" up unpacks to no codes and ends here.
    if (m == 0) return Cifra2001{QString(), QStringLiteral("000000")};
    if (m <= 6) return platform::Resultado::recusada(QStringLiteral("Texto de encriptação curto"));
    const QString campo = cripta::texto(t.right(6));
    const int32_t s = somaPesada(t.left(m - 6), peso);
    const QString semBrancos = QString(campo).remove(u' ');
    const QString digitos = QString::number(s);
    // valorDigitos answers 0 for a non-number too, so a sum of 0 needs a field made of zeros
    // alone.
    if (!semBrancos.isEmpty() && valorDigitos(semBrancos) == s && (s != 0 || semBrancos.count(u'0') == semBrancos.size()))
        return Cifra2001{cripta::texto(t.left(m - 6)), seisDigitos(s)};
    // A checksum of more than six digits is stored as its first six.
    if (digitos.size() > 6 && digitos.left(6) == campo) return Cifra2001{cripta::texto(t.left(m - 6)), seisDigitos(valorDigitos(campo))};
    return platform::Resultado::recusada(QStringLiteral("[Inválido]"));
}

} // namespace crypto
