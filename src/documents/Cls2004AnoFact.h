#pragma once
#include <QString>

namespace users { class cls2004UserFact; }

// Settings of one fiscal year: year, state, currency and number formats. One program-wide
// instance (anoFact()), which nothing fills: readers see an empty year in escudos.
class Cls2004AnoFact {
public:
    void setValido(bool v) { valido_ = v; }
    bool Valido() const { return valido_; }
    void setValoresDecimais(int v) { valoresDecimais_ = v; }
    int ValoresDecimais() const { return valoresDecimais_; }
    void setUnidadeMoeda(const QString& v) { unidadeMoeda_ = v; } // stored; the read ignores it
    QString UnidadeMoeda() const { return moeda_ == 1 ? QStringLiteral("EUR") : QStringLiteral("PTE"); }
    void setCasasDecimais(int v) { casasDecimais_ = v; }
    int CasasDecimais() const { return casasDecimais_; }
    // "mask" or "mask:decimals"; blank takes the default of the currency.
    void setFormatoValores(const QString& t);
    QString FormatoValores() const { return formatoValores_; }
    void setFormatoMoeda(const QString& t);
    QString FormatoMoeda() const { return formatoMoeda_; }
    void setPodeEntrar(bool v) { podeEntrar_ = v; }
    bool PodeEntrar() const { return podeEntrar_; }
    void setMovimenta(bool v) { movimenta_ = v; }
    bool Movimenta() const { return movimenta_; }
    // 1 euro; any other value is stored as 0 (escudo). Raises Euros or ESCUDOS, never lowers them.
    void setMoeda(int v);
    int Moeda() const { return moeda_; }
    QString NomeMoeda() const { return moeda_ == 1 ? QStringLiteral("Euros") : QStringLiteral("Escudos"); }
    bool Euros() const { return euros_; }
    bool ESCUDOS() const { return escudos_; }
    void setEstado(int v) { estado_ = v; movimenta_ = v == 0; }
    int Estado() const { return estado_; }
    void setAno(const QString& v) { ano_ = v; }
    QString Ano() const { return ano_; }

    // Movements and entry for a user, from the year's state and his supervisor flag.
    void AjustaUser(bool supervisor);
    void AjustaUser(const users::cls2004UserFact& MyUser);
    void GuardaValores();
    void ReporValores();

private:
    static int lerFormato(const QString& t, const QString& padrao, QString& mascara);

    bool valido_ = false;
    int valoresDecimais_ = 0;
    QString unidadeMoeda_;
    int casasDecimais_ = 0;
    QString formatoValores_, formatoMoeda_;
    bool podeEntrar_ = false, movimenta_ = false;
    int moeda_ = 0;
    bool euros_ = false, escudos_ = false;
    int estado_ = 0;
    QString ano_;

    struct Guardado {
        QString ano;
        int estado = 0, moeda = 0;
        bool movimenta = false, podeEntrar = false;
        int casasDecimais = 0;
        QString formatoMoeda, formatoValores, unidadeMoeda;
        int valoresDecimais = 0;
    } guardado_;
};

Cls2004AnoFact& anoFact();
