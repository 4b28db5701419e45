#include "listings/model/CamposGrelha.h"

#include <cmath>

namespace listamodelo {

double NumeroCampo(const QString& campo)
{
    QString t = campo;
    t.remove(u' ');
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    bool ponto = false;
    const qsizetype inicio = i;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit() && t[i].unicode() < 128) continue;
        if (t[i] == u'.' && !ponto) {
            ponto = true;
            continue;
        }
        break;
    }
    if (i == inicio) return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

QString Corta(const QString& texto, int p, int w)
{
    return Ajusta(texto, p + w).mid(p, w);
}

QString Ajusta(const QString& texto, int n)
{
    return (texto + QString(n, u' ')).left(n);
}

void LeDimensoes(const QString& texto, float& topo, float& esquerda, float& largura, float& altura)
{
    const QString t = Ajusta(texto, 80);
    topo = float(NumeroCampo(t.mid(0, 20)));
    esquerda = float(NumeroCampo(t.mid(20, 20)));
    largura = float(NumeroCampo(t.mid(40, 20)));
    altura = float(NumeroCampo(t.mid(60, 20)));
}

QString EscreveDimensao(const QString& texto, int f, double v)
{
    const QString t = Ajusta(texto, 85);
    const int p = 20 * f - 20;
    const long long r = std::llround(v);
    const QString campo = (QString(20, u' ') + (r == 0 ? QString() : QString::number(r))).right(20);
    return t.left(p) + campo + t.mid(p + 20, 60 - p);
}

} // namespace listamodelo
