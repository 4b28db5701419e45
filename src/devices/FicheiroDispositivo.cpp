/*
 * Reads the settings files line by line into key and value, and converts values into numbers,
 * control bytes and device text. Callers take the lines from LerFicheiroCfg, split each with
 * LerEntradaCfg and pass the value to the converter that fits the key.
 */
#include "devices/FicheiroDispositivo.h"

#include "base/ExecutaEEspera.h"
#include "platform/TextFile.h"
#include "platform/Val.h"

#include <QDir>
#include <cmath>

namespace devices {

std::optional<EntradaCfg> LerEntradaCfg(const QString& linha)
{
    if (linha.isEmpty() || linha.front() == u'#') return std::nullopt;
    const qsizetype igual = linha.indexOf(u'=');
    if (igual < 0) return std::nullopt;
    return EntradaCfg{linha.left(igual).toUpper(), linha.mid(igual + 1)};
}

QString CaminhoFicheiroCfg(const QString& nome)
{
    return QDir(DV2004RotinasBase::PastaPrograma()).filePath(nome);
}

std::optional<QStringList> LerFicheiroCfg(const QString& nome)
{
    return platform::TextFile::readLines(CaminhoFicheiroCfg(nome));
}

double NumeroCfg(const QString& valor) { return platform::Val(valor); }

bool InteiroCfg(double numero, long long minimo, long long maximo, long long& resultado)
{
    // NaN would pass both range comparisons below, so it has to be stopped before the cast.
    if (!std::isfinite(numero)) return false;
    const double r = std::nearbyint(numero); // the default rounding mode: halves to even
    if (r < double(minimo) || r > double(maximo)) return false;
    resultado = (long long)r;
    return true;
}

QString SemEspacos(const QString& texto)
{
    qsizetype a = 0, b = texto.size();
    while (a < b && texto[a] == u' ') ++a;
    while (b > a && texto[b - 1] == u' ') --b;
    return texto.mid(a, b - a);
}

platform::ResultadoDe<QString> ConverteCodigos(const QString& valor)
{
    QString r;
    // Steps over three digits and a separator: "027 064" is read at positions 0 and 4.
    for (qsizetype i = 0; i < valor.size(); i += 4) {
        const QString tres = valor.mid(i, 3);
        const double n = std::nearbyint(platform::Val(tres));
        if (n < 0) {
            // Replaces the result instead of adding to it, yet the loop goes on: "027 -01 065"
            // gives "-01A".
            r = SemEspacos(tres);
        } else if (n > 255) {
            return platform::Resultado::recusada(QStringLiteral("Linha de configuração da impressora INVÁLIDA."));
        } else {
            r += TextoDispositivo(QByteArray(1, char(int(n))));
        }
    }
    return r;
}

QByteArray BytesDispositivo(const QString& texto) { return platform::TextFile::encode(texto); }
QString TextoDispositivo(const QByteArray& bytes) { return platform::TextFile::decode(bytes); }

} // namespace devices
