#include "crypto/Cls2001Criptar.h"
#include "crypto/CriptarComum.h"

namespace crypto {

using namespace crypto::cripta;

namespace {
constexpr int kPasso = 3; // this generation's transposition step
int peso(int i) { return i; }
QString seisDigitos(int64_t s) { return QStringLiteral("%1").arg(s, 6, 10, QLatin1Char('0')); }
} // namespace

void Cls2001Criptar::estado(short n)
{
    nErro_ = n;
    switch (n) {
    case 1: erro_ = QStringLiteral("Texto a encriptar vazio"); break;
    case 2: erro_ = QStringLiteral("[Inválido]"); break;
    case 3: erro_ = QStringLiteral("Vazio"); break;
    case 4: erro_ = QStringLiteral("Texto de encriptação curto"); break;
    default: erro_.clear(); break;
    }
}

int Cls2001Criptar::CodigoInterno() const { return int(valorDigitos(checksum_)); }

QString Cls2001Criptar::CodigoSeguranca() const { return codigoSeguranca(checksum_); }

void Cls2001Criptar::DoEncrypta(const QString& text, const QString& key)
{
    chave_ = normalizaChave(key);
    texto_ = apara(text);
    if (texto_.isEmpty()) {
        estado(1);
        return;
    }
    Gerador g;
    agendaChave(g, codigos(chave_));
    QByteArray t = codigos(texto_);
    const int32_t s = somaPesada(t, peso);
    checksum_ = seisDigitos(s);
    // The field: the digits right-aligned in six places, or the first six of a longer number.
    const QString digitos = QString::number(s);
    t += codigos(digitos.size() >= 6 ? digitos.left(6) : digitos.rightJustified(6, u' '));
    transpoe(t, kPasso);
    fluxo(g, t);
    texto_ = empacota(t);
    estado(0);
}

void Cls2001Criptar::DoDescrypta(const QString& text, const QString& key)
{
    texto_ = text;
    chave_ = normalizaChave(key);
    if (text.isEmpty()) {
        estado(1);
        return;
    }
    Gerador g;
    agendaChave(g, codigos(chave_));
    QByteArray t = desempacota(text);
    fluxo(g, t);
    transpoe(t, kPasso);
    const qsizetype m = t.size();
    if (m == 0) {
        texto_.clear();
        checksum_ = QStringLiteral("000000");
        estado(0);
        return;
    }
    if (m <= 6) {
        texto_ = cripta::texto(t);
        checksum_ = QStringLiteral("000000");
        estado(4);
        return;
    }
    const QString campo = cripta::texto(t.right(6));
    texto_ = cripta::texto(t.left(m - 6));
    const int32_t s = somaPesada(t.left(m - 6), peso);
    const QString semBrancos = QString(campo).remove(u' ');
    const QString digitos = QString::number(s);
    if (!semBrancos.isEmpty() && valorDigitos(semBrancos) == s && (s != 0 || semBrancos.count(u'0') == semBrancos.size())) {
        checksum_ = seisDigitos(s);
        estado(0);
    } else if (digitos.size() > 6 && digitos.left(6) == campo) {
        // A checksum of more than six digits is stored as its first six.
        checksum_ = seisDigitos(valorDigitos(campo));
        estado(0);
    } else {
        checksum_ = QStringLiteral("000000");
        estado(2);
    }
}

} // namespace crypto
