#pragma once
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QString>
#include <functional>

// The VAT summary of one document: lines grouped by rate (at most four), with hand edits,
// a financial discount spread over the groups and an optional per-ton deduction.
// Inicializar, Acumular each line, RecalcularIVA, then read taxa/Incidencia/valor of
// groups 1 to 4. A fifth distinct rate is refused (by Acumular, and kept as Estado for a caller
// that sums every line and asks once) and the line is not summed. Touches no database; one
// owner, one thread.
class clsGrupoIvas {
public:
    clsGrupoIvas();

    bool QtTonON() const { return qtTonON_; }
    void setQtTonON(bool v) { qtTonON_ = v; }
    Currency PvpTon() const { return pvpTon_; }
    void setPvpTon(Currency v) { pvpTon_ = v; }
    Currency PvpFrete() const { return pvpFrete_; }
    void setPvpFrete(Currency v) { pvpFrete_ = v; }
    int CasasDecimais() const { return casas_; }
    void setCasasDecimais(int v) { casas_ = v; }
    bool IvaEditado() const { return ivaEditado_; }
    bool IvaAlterado() const { return ivaAlterado_; }
    int NumeroLinhasIva() const { return proxLivre_ - 1; }
    int IvaFinalDoc() const { return ivaEditado_ ? 2 : (calculoIvaFinalDoc_ ? 1 : 0); }
    bool CalculoIvaFinalDoc() const { return calculoIvaFinalDoc_; }
    // Done, or why the summary cannot be used (a fifth rate, a per-ton deduction that reaches
    // the base); Inicializar and RecalcularIVA start it again.
    const platform::Resultado& Estado() const { return estado_; }
    // Groups 1 to 4; -1 outside them (and from taxa for a free group).
    Currency taxa(int LinhaIva) const;
    Currency Incidencia(int LinhaIva) const;
    Currency valor(int LinhaIva) const;
    void setIncidencia_Editada(int LinhaIva, Currency x);
    void setValor_Editado(int LinhaIva, Currency x);

    // Sorts the groups by rate.
    void Processar();
    void DocResumoIVA();
    // Done, or the line's refusal (a fifth rate: not summed; a per-ton deduction that reaches
    // the base: summed without it), which Estado keeps too.
    platform::Resultado Acumular(double nTaxa, double nIncidencia, double nValorIva, double nValorDesc, bool bIvaInc,
                                 bool bReCalcula, const Currency& Peso);
    void Inicializar(bool bCalcFim, bool bPvpTon);
    void AnularEdicao();
    Currency RecalcularOLD(const QString& sFormato);
    // Recalculates and puts what the VAT and the goods differ from the given ones on the last
    // group: true when there was a difference to put, false when the summary already matched;
    // refused, nothing changed, with a difference and no group to carry it.
    platform::ResultadoDe<bool> RecalcularAcertar(const QString& sFormato, Currency IvaIndicado, Currency MercIndicado);
    Currency Mercadoria() const;
    Currency TotalIVA() const;
    bool CalcularDescFinanceiro(Currency valor, int Tipo);
    Currency DescontoFinanceiro() const;
    Currency DescontoFinanceiroIVA() const;
    Currency RecalcularIVA(const QString& sFormato);
    bool HouveDescontos() const;
    Currency TotalD1() const;
    Currency TotalD2() const;
    Currency TotalKilos() const;
    Currency RecalcularResumoIVA(const QString& sFormato);

    // Notifications; nothing in the program needs to listen.
    std::function<void()> OnExcessoTaxas;
    std::function<void()> OnEdicaoIva;
    std::function<void()> OnAlteracaoIva;
    std::function<void()> OnEdicaoCancelada;
    std::function<void(Currency)> OnErroDescontoFrete;

private:
    int UltimaLinhaIva() const;
    Currency IncidenciaCalculada(int i) const;
    Currency somaPorTonelada(int coluna) const;
    Currency IncidenciaAcumulada(int i) const;
    Currency ValorCalculado(int i) const;
    Currency ValorAcumulado(int i) const;
    bool CalcularTonelagem(int i);

    Currency halfUp(Currency v) const;
    Currency fwdVat(Currency a, Currency taxaPct) const;
    Currency inclVat(Currency a, double q) const;
    bool emUso(int i) const { return g_[i][1] >= Currency(); }
    Currency& G(int i, int k) { return g_[i][k]; }
    const Currency& G(int i, int k) const { return g_[i][k]; }
    static void notify(const std::function<void()>& f) { if (f) f(); }

    Currency g_[6][18]; // rows and cells counted from 1, as the summary names them
    int proxLivre_ = 1;
    platform::Resultado estado_;
    bool qtTonON_ = false;
    Currency pvpTon_, pvpFrete_;
    int casas_ = 2;
    bool ivaEditado_ = false, ivaAlterado_ = false, calculoIvaFinalDoc_ = false;
};
