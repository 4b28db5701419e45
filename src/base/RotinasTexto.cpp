/*
 * Shapes text for prints: spreads characters over pre-printed boxes, pads or cuts columns, picks
 * list elements and cuts long lines. The functions work on their arguments alone and keep no
 * state. Those that format first drop outer blanks with semBrancos, which takes only the space
 * character, so tabs and line ends stay and count towards a width.
 */
#include "base/RotinasTexto.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"

namespace DV2004RotinasBase {

namespace {
QString espalha(const QString& s, int n)
{
    QString t;
    const QString blanks(std::max(n, 0), u' ');
    for (QChar c : s) t += c + blanks;
    return t;
}

QString semBrancos(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}
} // namespace

QString EspacaValor(const QString& valor, const QString& mascara, int n)
{
    const QString v = semBrancos(valor);
    if (TextoParaMoeda(v).isZero()) return {};
    QString t = espalha(platform::Format(v, mascara), n);
    const qsizetype virgula = t.indexOf(u',');
    if (virgula >= 0) t[virgula] = u'.';
    const qsizetype ponto = t.indexOf(u'.');
    // With n = 2, a formatted "12.50" loses the point and one of its two blanks, which leaves
    // three blanks between 2 and 5. With n = 1 only the point goes, leaving two.
    if (ponto >= 0) t.remove(ponto, (n > 1 && ponto + 1 < t.size() && t[ponto + 1] == u' ') ? 2 : 1);
    return semBrancos(t);
}

QString EspacaTexto(const QString& texto, int n)
{
    return semBrancos(espalha(semBrancos(texto), n));
}

QString EspacaData(const QString& data, const QString& mascara, int n)
{
    const QString d = semBrancos(data);
    if (d.size() <= 5) return {};
    QString t = espalha(platform::Format(d, mascara), n);
    // The search resumes at p itself, because the removal has moved the next character there.
    for (qsizetype p = t.indexOf(u'-'); p >= 0; p = t.indexOf(u'-', p))
        t.remove(p, (n > 1 && p + 1 < t.size() && t[p + 1] == u' ') ? 2 : 1);
    return semBrancos(t);
}

QString AlinhaEsquerda(const QString& texto, int largura)
{
    if (largura <= 0) return {};
    return (semBrancos(texto) + QString(largura, u' ')).left(largura);
}

QString AlinhaDireita(const QString& texto, int largura)
{
    if (largura <= 0) return {};
    return (QString(largura, u' ') + semBrancos(texto)).right(largura);
}

QString AlinhaCentro(const QString& texto, int largura)
{
    if (largura <= 0) return {};
    const QString s = semBrancos(texto);
    if (s.size() > largura) return s.left(largura);
    // An odd remainder goes to the right: "abc" in 6 gets one blank before and two after.
    const int esquerda = int(largura - s.size()) / 2;
    return (QString(esquerda, u' ') + s + QString(largura, u' ')).left(largura);
}

QString ElementoLista(int indice, const QString& lista)
{
    const QString s = semBrancos(lista);
    if (s.isEmpty()) return QStringLiteral("#ERRO#");
    if (!s.startsWith(u'{') || !s.endsWith(u'}')) return QStringLiteral("#DEF#");
    const int w = indice < 0 ? 0 : indice + 1;
    const QString corpo = s.mid(1, s.size() - 2);
    const QStringList elementos = corpo.split(u',');
    if (w < elementos.size() - 1) return elementos[w];
    // The last element must not be empty, so "{}" and "{a,}" at index 0 give "#N/D#", while an
    // empty element before the last is returned as it is.
    if (w == elementos.size() - 1 && !elementos[w].isEmpty()) return elementos[w];
    return QStringLiteral("#N/D#");
}

QString QuebraLinhas(const QString& texto, int n)
{
    const int w = std::max(n, 1);
    QString out;
    for (qsizetype p = 0; p < texto.size(); p += w) {
        if (!out.isEmpty()) out += QStringLiteral("\r\n");
        out += texto.mid(p, w);
    }
    return out;
}

QString RetiraMudancaLinha(const QString& texto)
{
    return QString(texto).remove(u'\r').remove(u'\n');
}

QString TabelaNaBase(const QString& baseDados, const QString& tabela)
{
    return u'[' + baseDados.trimmed() + QStringLiteral("]..") + tabela.trimmed();
}

} // namespace DV2004RotinasBase
