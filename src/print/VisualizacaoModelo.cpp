/*
 * Turns a template into preview text by replacing its «...» placeholders one distinct placeholder
 * at a time. Visualiza finds the first placeholder, visSubstituto decides what stands in for it,
 * and the result feeds the next search. A placeholder that cannot be worked out ends the run with
 * a reason, and the text reached so far is kept.
 */
#include "print/VisualizacaoModelo.h"

#include "platform/Val.h"

#include <QStringList>

namespace VisualizacaoModelo {

namespace {

// The controls a preview drops, compared exactly.
bool visControloConhecido(const QString& p)
{
    // Built once, on the first call, with the marks already around each name. The match is on the
    // whole placeholder, so «[bold]» in lower case is not a control and goes on to the width rule.
    static const QStringList nomes = [] {
        QStringList n = {QStringLiteral("RESET"),  QStringLiteral("COND"),    QStringLiteral("FIMCOND"), QStringLiteral("SUBLINHADO"),
                         QStringLiteral("FIMSUBL"), QStringLiteral("LARGO"),  QStringLiteral("FIMLARGO"), QStringLiteral("NORMAL"),
                         QStringLiteral("SALTO"),  QStringLiteral("SALTO_b"), QStringLiteral("BOLD"),    QStringLiteral("DALTURA"),
                         QStringLiteral("CORTE"),  QStringLiteral("GAVETA")};
        for (int i = 1; i <= 8; ++i) n << QStringLiteral("ESP%1").arg(i);
        for (QString& s : n) s = QStringLiteral("«[") + s + QStringLiteral("]»");
        return n;
    }();
    return nomes.contains(p);
}

// The text replacing one placeholder; false with the reason when it cannot be worked out.
bool visSubstituto(const QString& p, QString& r, QString& erro)
{
    // A number in brackets above zero gives that many blanks: «[5]» has size 5, so mid(2, 1) is
    // "5". This comes before the width rule, which would refuse so short a placeholder.
    if (p.startsWith(QStringLiteral("«[")) && p.size() >= 4) {
        const double n = platform::Val(p.mid(2, p.size() - 4));
        if (n > 0) {
            r = QString(int(n), u' ');
            return true;
        }
    }
    if (visControloConhecido(p)) {
        r.clear();
        return true;
    }
    // A code of three characters: the width stands at the 8th and maybe the 9th character.
    QString w = p.mid(7, 1);
    const QString nona = p.mid(8, 1);
    // In «[ABC]:12» the 8th and 9th characters give 12; in «[ABC]:5» the 9th is the closing mark,
    // so the width is 5.
    if (nona != u":" && nona != u"»") w += nona;
    bool ok = false;
    const int largura = w.toInt(&ok);
    if (!ok || w.isEmpty()) {
        erro = QStringLiteral("Tamanho inválido no campo %1").arg(p);
        return false;
    }
    if (p.mid(9, 10) == u"dd-MM-yyyy" || p.mid(10, 10) == u"dd-MM-yyyy") r = QStringLiteral("?\?-?\?-????");
    else if (p.mid(9, 5) == u"hh:mm" || p.mid(10, 5) == u"hh:mm") r = QStringLiteral("??:??");
    else r = QString(qMax(0, largura), u'?');
    return true;
}

} // namespace

Resultado Visualiza(const QString& modelo)
{
    Resultado res;
    res.texto = modelo;
    if (modelo.size() > 32767) {
        res.erro = QStringLiteral("Modelo com mais de 32767 caracteres");
        return res;
    }
    QString trabalho = modelo;
    for (qsizetype passo = 0; passo < modelo.size(); ++passo) {
        const qsizetype a = trabalho.indexOf(u'«');
        const qsizetype b = trabalho.indexOf(u'»');
        // An opening mark with no closing one stays in the text and is no error.
        if (a < 0 || b < 0) break;
        if (b < a) {
            res.erro = QStringLiteral("Fim de campo (») antes do seu início («)");
            return res;
        }
        const QString p = trabalho.mid(a, b - a + 1);
        QString r;
        if (!visSubstituto(p, r, res.erro)) return res;
        // Taken before the trim, so blanks at the ends left by the last replacement stay in the
        // result while those of earlier passes are gone.
        res.texto = QString(trabalho).replace(p, r);
        trabalho = res.texto.trimmed();
    }
    return res;
}

QString Mensagem(const QString& erro) { return QStringLiteral("PROBLEMAS A VISUALIZAR MODELO\r") + erro; }

} // namespace VisualizacaoModelo
