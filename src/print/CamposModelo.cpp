/*
 * Turns a template's bytes into lines, and a line into printer bytes, for code that prints from
 * text templates. LeModelo finds and reads the file and passes its bytes to Linhas; Expande then
 * walks one line and hands the text of each field to a callback. Such a callback can cut that text
 * with Partes, get the value's text from Valor::Formata and set it to width with Alinha. No state
 * is kept between calls.
 */
#include "print/CamposModelo.h"

#include "print/SaidaImpressao.h"
#include "platform/Format.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "base/RotinasTexto.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace CamposModelo {

// nearbyint follows the current rounding mode, halves to even by default: "2.5" gives 2 and "3.5"
// gives 4.
long Inteiro(const QString& texto) { return long(std::nearbyint(platform::Val(texto))); }

long LinhasEmBranco(const QString& texto)
{
    const long n = Inteiro(texto);
    if (n > 1000) throw platform::VbError(6, QStringLiteral("Número de linhas em branco inválido na impressora: %1").arg(texto));
    return n;
}

Campo Partes(const QString& campo)
{
    Campo c;
    const int p1 = int(campo.indexOf(u':'));
    if (p1 < 0) return c;
    c.codigo = campo.left(p1);
    c.alinhamento = campo.mid(p1 + 1, 1);
    const int p2 = int(campo.indexOf(u':', p1 + 1));
    if (p2 < 0) return c;
    c.temLargura = true;
    const int p3 = int(campo.indexOf(u':', p2 + 1));
    const long w = Inteiro(p3 < 0 ? campo.mid(p2 + 1) : campo.mid(p2 + 1, p3 - p2 - 1));
    if (w < -32768 || w > 32767) throw platform::VbError::overflow();
    c.larguraLida = int(w);
    c.largura = w > 0 ? int(w) : 40;
    // Cuts at the third colon only, so a mask keeps its own: "H01:C:5:hh:mm" gives formato
    // "hh:mm".
    if (p3 >= 0) c.formato = campo.mid(p3 + 1);
    return c;
}

QByteArray Expande(const QString& texto, const std::function<QByteArray(const QString&)>& campo)
{
    QByteArray r;
    int i = 0;
    while (i < texto.size()) {
        const int a = int(texto.indexOf(u'«', i));
        const int b = a < 0 ? -1 : int(texto.indexOf(u'»', a + 1));
        if (a < 0 || b < 0) {
            r += TextoImpressora(texto.mid(i));
            break;
        }
        r += TextoImpressora(texto.mid(i, a - i));
        r += campo(texto.mid(a + 1, b - a - 1));
        // Resumes after the closing mark, so marks inside what campo() returned are not expanded
        // again.
        i = b + 1;
    }
    return r;
}

QString Alinha(const QString& texto, const QString& alinhamento, int n)
{
    const QString a = alinhamento.toUpper();
    if (a == u"D") return DV2004RotinasBase::AlinhaDireita(texto, n);
    if (a == u"C") return DV2004RotinasBase::AlinhaCentro(texto, n);
    return DV2004RotinasBase::AlinhaEsquerda(texto, n);
}

QString Valor::Formata(const QString& mascara) const
{
    switch (tipo) {
    case Vazio: return mascara.isEmpty() ? QString() : platform::Format(QString(), mascara);
    case Texto: return mascara.isEmpty() ? texto : platform::Format(texto, mascara);
    case Moeda: return platform::Format(moeda, mascara);
    case Numero:
    case Inteiro: return platform::Format(numero, mascara);
    case Data: return mascara.isEmpty() ? platform::Format(data, QStringLiteral("Short Date")) : platform::Format(data, mascara);
    }
    return {};
}

QStringList LeModelo(const QString& pasta, const QString& modelo)
{
    // A model is a file of the program folder, never a path elsewhere.
    if (modelo.trimmed().isEmpty() || modelo.contains(u'/') || modelo.contains(u'\\') || modelo.contains(QLatin1String("..")))
        throw platform::VbError(52, QStringLiteral("Nome de modelo inválido: %1").arg(modelo));
    QString caminho = QDir(pasta).absoluteFilePath(modelo + QStringLiteral(".pcf"));
    // The exact name is tried first and the loose search runs only when it is absent. Without a
    // match caminho keeps the exact name, the one the error 53 below then shows.
    if (!QFileInfo::exists(caminho)) {
        // Model names come from a system whose file names ignore case.
        for (const QString& f : QDir(pasta).entryList(QDir::Files))
            if (f.compare(modelo + QStringLiteral(".pcf"), Qt::CaseInsensitive) == 0) {
                caminho = QDir(pasta).absoluteFilePath(f);
                break;
            }
    }
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(caminho, platform::limits::settings, &erro);
    if (!bytes) throw platform::VbError(53, QStringLiteral("%1: %2").arg(caminho, erro));
    return Linhas(*bytes);
}

QStringList Linhas(const QByteArray& bytes)
{
    QString t = platform::TextFile::decode(bytes);
    // Pairs go first; otherwise the CR of a CR LF would become a line end of its own and add an
    // empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    QStringList linhas = t.split(u'\n');
    // Drops just the empty piece after the last line end: "A\n\n" yields "A" and one blank line,
    // and no bytes yield no lines.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

} // namespace CamposModelo
