/*
 * Turns a template's bytes into a kind, command slots and free text, and back again. Reading sorts
 * lines with SlotDaMarca and writing builds their tags with NomeComando, so the two must stay
 * inverses or saved commands would come back as plain text. The file methods wrap this pair and
 * answer a failed read or write as a Motor failure.
 */
#include "print/ModeloPCF.h"

#include "print/CamposModelo.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"


QString ModeloPCF::NomeComando(int i)
{
    if (i < 0 || i >= NComandos) return {};
    return QString(QChar(i < 9 ? u'A' : u'B')) + QString::number(i % 9 + 1);
}

int ModeloPCF::SlotDaMarca(const QString& marca)
{
    const QString m = marca.left(4).toUpper();
    if (m.size() != 4 || m[0] != u'#' || m[3] != u':') return -1;
    if (m[1] != u'A' && m[1] != u'B') return -1;
    if (m[2] < u'1' || m[2] > u'9') return -1;
    // "#B3:" gives 9 + 2 = 11, and NomeComando(11) gives "B3" back.
    return (m[1] == u'A' ? 0 : 9) + (m[2].unicode() - u'1');
}

ModeloPCF ModeloPCF::Ler(const QByteArray& bytes)
{
    ModeloPCF m;
    bool primeira = true;
    for (const QString& l : CamposModelo::Linhas(bytes)) {
        if (l.left(4).toUpper() == u"#MM:") {
            m.Tipo = l.mid(4);
            continue;
        }
        const int slot = SlotDaMarca(l);
        if (slot >= 0) {
            QString& c = m.Comandos[size_t(slot)];
            if (!c.isEmpty()) c += QStringLiteral("\r\n");
            c += l.mid(4);
            continue;
        }
        // A flag rather than a test for empty Texto, which would lose a blank first line.
        if (!primeira) m.Texto += u'\n';
        m.Texto += l;
        primeira = false;
    }
    return m;
}

platform::ResultadoDe<ModeloPCF> ModeloPCF::LerFicheiro(const QString& caminho)
{
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(caminho, platform::limits::settings, &erro);
    if (!bytes) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return Ler(*bytes);
}

QByteArray ModeloPCF::Gravar() const
{
    QString t = QStringLiteral("#MM:") + Tipo + QStringLiteral("\r\n");
    for (int i = 0; i < NComandos; ++i) {
        QString c = Comandos[size_t(i)].trimmed();
        // The blank stays at the end of each piece: "X", CR LF, "Y" is written as "X " and "Y", so
        // after a reload ComandoImpressora joins them as "X Y", not "XY".
        c.replace(u'\r', u' ');
        if (c.isEmpty()) continue;
        for (const QString& parte : c.split(u'\n')) t += u'#' + NomeComando(i) + u':' + parte + QStringLiteral("\r\n");
    }
    QString texto = Texto;
    texto.remove(u'\r');
    if (!texto.isEmpty()) {
        QStringList linhas = texto.split(u'\n');
        // One empty entry goes, no more: "a\n\n" still writes "a" and a blank line.
        if (linhas.last().isEmpty()) linhas.removeLast();
        for (const QString& l : linhas) t += l + QStringLiteral("\r\n");
    }
    return platform::TextFile::encode(t);
}

platform::Resultado ModeloPCF::GravarFicheiro(const QString& caminho) const
{
    QString erro;
    if (!platform::writeFile(caminho, Gravar(), &erro)) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

QString ModeloPCF::ComandoImpressora(int i) const
{
    if (i < 0 || i >= NComandos) return {};
    // Edits a copy, since remove works in place; a lone LF stays.
    return QString(Comandos[size_t(i)]).remove(QStringLiteral("\r\n"));
}
