#pragma once
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace db { class Connection; }

// One control of a treasury entry screen as clsTipoMov fills it. Each accessor answers false
// (or an invalid value) when the control has no such property; the filling skips it.
class ControloMovimento {
public:
    virtual ~ControloMovimento() = default;
    virtual bool setFieldValor(int32_t) { return false; }       // category, cost centre
    virtual QVariant Value() const { return {}; }                // check boxes (0/1), dates
    virtual bool setValue(const QVariant&) { return false; }
    virtual QVariant Text() const { return {}; }                 // number, bank, branch
    virtual bool setText(const QString&) { return false; }
};

// One treasury movement type (a row of TipoPagamento: a payment kind of the till or the back
// office) and the next sequential number of a type. Load with OpenConfig then LoadConfig (the
// whole table read once, then searched), or with CarregaTipoMovimento (one query). Numbers
// are read through their text: null is 0, halves to even. A bill type is always pending.
class clsTipoMov {
public:
    int32_t MapaMov() const { return mapaMov_; }
    int16_t PrintMov() const { return printMov_; }
    int32_t LastIdTipoPag() const { return lastIdTipoPag_; }
    QString DescIntegracao() const { return descIntegracao_; }
    QString Designacao;
    QString CODIGO; // the numeric value of the code as plain text: "007" -> "7", letters -> "0"
    QString ContaPartida;
    QString ContaCusto;
    QString ContaIVA;
    bool IvaInc = false;
    Currency TxIva;
    QString CodigoInt;
    QString DiarioInt;
    bool Integra = false;
    QString ContaInt;
    int16_t Numerario = 0;
    ControloMovimento *obPendente = nullptr, *obLetra = nullptr, *obDtRef = nullptr, *obDtVenc = nullptr,
                      *obDtValor = nullptr, *obCCusto = nullptr, *obCategoria = nullptr, *obNumero = nullptr,
                      *obDesignacao = nullptr, *obBanco = nullptr, *obBalcao = nullptr; // not owned
    int16_t DepositoMov = 0;
    QString DescLanc;
    int32_t CCDefault = 0;
    int32_t CatDefault = 0;
    int16_t PendContasMov = 0;
    int16_t LetraMov = 0;
    int16_t TransfContasMov = 0;
    int16_t NDiasVencMov = 0;
    int32_t UltNum = 0;
    int16_t NDiasValorMov = 0;
    int16_t FazNumSeq = 0;
    int16_t ModoPagamento = 0;
    db::Connection* AdoCn = nullptr; // not owned

    // A movement number taken: the number and its text padded with zeros.
    struct NumeroMovimento {
        int32_t numero = 0;
        QString texto;
    };

    // The type with that id among the rows OpenConfig read; false (properties emptied,
    // LastIdTipoPag -1) when it is not there. A column that cannot be read leaves its property
    // as it was.
    bool LoadConfig(int32_t id);
    // LoadConfig of one type without reading the others: its row by its own query.
    bool LoadConfigUm(int32_t id);
    // Only Numerario of that type, by its own query (0 when there is none); the rest untouched.
    bool LoadNumerario(int32_t id);
    // The read LoadNumerario makes (for sending it ahead, db::Connection::Antecipa).
    static db::Connection::Instrucao LeituraNumerario(const db::Connection& cn, int32_t id);
    // The type with that id, by its own query: refused with "Tipo de pagamento não encontrado"
    // when there is none. Database errors and values beyond a property's range throw.
    platform::Resultado CarregaTipoMovimento(int32_t id);
    // Reads every row of TipoPagamento (database errors throw).
    void OpenConfig();
    void PreencherOutros();
    void PreencherDatas();
    void PreencherDescricao();
    // The type's next movement number: NumUltMov advances by one only from the value read
    // (compare-and-set), so two sale points never take one number. The number and its text
    // padded with zeros to NDigNumMov digits (1 to 8); refused when the type is missing, a
    // conflict when another sale point took the number first, the engine's failure as the
    // connection classed it ("Erro Grave:" and its text, its words apart).
    platform::ResultadoDe<NumeroMovimento> GetNumSequencial(int32_t id);

private:
    void limpa(bool tudo);
    void carrega(const db::Recordset& rs, bool absorveFalhas);

    db::Recordset tabela_;
    bool aberta_ = false;
    int32_t mapaMov_ = 0;
    int16_t printMov_ = 0;
    int32_t lastIdTipoPag_ = -1;
    QString descIntegracao_;
};
