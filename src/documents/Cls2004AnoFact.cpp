/*
 * Turns the year's format texts into a mask and a decimal count, and keeps one snapshot of the
 * settings that can be put back later. Some setters overwrite what others set, so the restore
 * depends on their order.
 */
#include "documents/Cls2004AnoFact.h"
#include "documents/CalculoValores.h"
#include "platform/Val.h"
#include "users/cls2004UserFact.h"

#include <cmath>

Cls2004AnoFact& anoFact()
{
    static Cls2004AnoFact a;
    return a;
}

// Text before the first colon is the mask and the number after it the decimals: "#,##0.00:2" gives
// 2. Without a colon the mask's own decimals are counted.
int Cls2004AnoFact::lerFormato(const QString& texto, const QString& padrao, QString& mascara)
{
    QString t = texto;
    if (t.trimmed().isEmpty()) t = padrao;
    const qsizetype p = t.indexOf(u':');
    if (p >= 0) {
        mascara = t.left(p);
        return int(std::lround(platform::Val(t.mid(p + 1))));
    }
    mascara = t;
    return CalculoValores::NumeroCasasDecimais(t);
}

void Cls2004AnoFact::setFormatoMoeda(const QString& t)
{
    casasDecimais_ = lerFormato(t, moeda_ != 0 ? QStringLiteral("#,##0.00:2") : QStringLiteral("#,##0.0:0"), formatoMoeda_);
}

void Cls2004AnoFact::setFormatoValores(const QString& t)
{
    valoresDecimais_ = lerFormato(t, QStringLiteral("#,##0.000:3"), formatoValores_);
}

void Cls2004AnoFact::setMoeda(int v)
{
    if (v == 1) {
        moeda_ = 1;
        euros_ = true;
    } else {
        moeda_ = 0;
        escudos_ = true;
    }
}

void Cls2004AnoFact::AjustaUser(bool supervisor)
{
    // In state 1 the supervisor flag decides movements; other states keep what setEstado chose.
    if (estado_ == 1) movimenta_ = supervisor;
    podeEntrar_ = estado_ != 3 || supervisor;
}

void Cls2004AnoFact::AjustaUser(const users::cls2004UserFact& MyUser) { AjustaUser(MyUser.Supervisor); }

void Cls2004AnoFact::GuardaValores()
{
    guardado_ = Guardado{ano_, estado_, moeda_, movimenta_, podeEntrar_, casasDecimais_, formatoMoeda_,
                         formatoValores_, UnidadeMoeda(), valoresDecimais_};
}

void Cls2004AnoFact::ReporValores()
{
    // State precedes the movement flag it overwrites, and currency and formats precede the
    // decimals, which the format setters recompute.
    setAno(guardado_.ano);
    setEstado(guardado_.estado);
    setMoeda(guardado_.moeda);
    setMovimenta(guardado_.movimenta);
    setPodeEntrar(guardado_.podeEntrar);
    setFormatoMoeda(guardado_.formatoMoeda);
    setFormatoValores(guardado_.formatoValores);
    setCasasDecimais(guardado_.casasDecimais);
    setUnidadeMoeda(guardado_.unidadeMoeda);
    setValoresDecimais(guardado_.valoresDecimais);
}
