#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QObject;
namespace db { class Connection; }

// User-defined SQL rules (table Regra): the rules of one place are loaded once, then run for
// an operation code on one record (id, code, user). Each rule runs a SELECT, whose row count
// is tested, or any other statement, whose affected-row count is tested, on the caller's
// connection with its own rights, inside the caller's open transaction: a statement that
// fails is given up alone (the caller's transaction stays usable) and ends the run with its
// failure ("ERRO GRAVE A VALIDAR REGRAS:", its kind as the connection classed it, the engine's
// words apart). A run the rules refuse (false) tells the caller to roll back; their messages
// (MsgErro/MsgTitulo) say why. The service begins, commits and rolls back nothing of its own.
//
// Operations: 0 automatic documents before signing (only rules of use 0), 1 new record,
// 2 changed record (1 and 2 also run rules of use 0), 5 after the work, just before the
// commit (only these may ask for confirmation), 6 printing through a report layout.
// Questions go through the shared dialogs, never while a write unit is open (db::Transaccao):
// a run inside one that meets a question without a kept answer stops there, refused with
// PerguntaPendente; the caller rolls its unit back, asks with Perguntar (which keeps the
// answer) and runs its work again. One thread; the connection is borrowed.
class cls06Regra {
public:
    cls06Regra();

    // Order number of the last rule slot the last run examined; 0 when none served it.
    int LastRegra() const { return lastRegra_; }
    // Owner whose dynamic property "BaseDados" names another database (schema) to read the
    // rules from; not owned.
    void setDono(QObject* dono) { dono_ = dono; }
    // Collected message n (from 1); out of range: a fixed notice.
    QString MsgTitulo(int n) const;
    QString MsgErro(int n) const;
    int NumeroMsg() const { return int(mensagens_.size()); }
    bool Activa = false; // rules were loaded for the place
    db::Connection* AdoCn() const { return adoCn_; }
    void setAdoCn(db::Connection* cn) { adoCn_ = cn; }

    // Clears the collected messages; call before a run.
    void PrepararValidacao();
    // Loads the active rules of the place: true when there are some (Activa), false when none;
    // the failure reading them ("ERRO GRAVE A CARREGAR REGRAS:"), Activa then false.
    platform::ResultadoDe<bool> LoadRegrasTabela(int local) { return CarregarRegras(local); }
    // A place of 0 or less loads nothing.
    platform::ResultadoDe<bool> LoadRegrasLivres(int local);
    platform::ResultadoDe<bool> CarregarRegras(int local);
    // Runs the loaded rules that serve the operation: true when the run passed, false when the
    // rules refused it (or stopped at a question, PerguntaPendente); the failure running them.
    platform::ResultadoDe<bool> ValidarRegras(int operacao, qint32 id, const QString& codigo, const QString& utilizador);
    // The question the last run stopped at (inside a write unit), still to be asked.
    bool PerguntaPendente() const { return pendente_.has_value(); }
    // Asks the pending question and keeps its answer for the next runs; false when none.
    bool Perguntar();
    // Forgets the kept answers (and a pending question): call before a new piece of work.
    void EsquecerRespostas();
    // The places offered for rules, as a list's items.
    static void PreencherReservados(QStringList& lista);

    // Events: start of a run, before each rule (its description, which the handler may
    // change), normal end of a run.
    std::function<void()> InicioValidacao;
    std::function<void(QString& descricao)> AntesRegra;
    std::function<void()> FimValidacao;

    // The most rules one run executes; a run that goes on (rules jumping in a cycle) ends
    // with an error instead of hanging the sale.
    static constexpr int MaximoPassos = 10000;

private:
    struct Regra {
        bool carregada = false;
        QString descricao, sql, mensagem;
        int usoCodigo = 0;
        bool recolheMensagem = false, perguntaContinuar = false, confirmar = false;
        long long resultado = 0;
        int tipoResultado = 0;
        long long ok = 0, okNext = 0, err = 0, errNext = 0;
    };
    struct Pergunta {
        int regra = 0;
        QString texto;
        int tipo = 0, segundosNao = 0;
    };
    // The kept answer to rule slot regra's question, or the question asked now (no unit open),
    // or nothing: then it is left pending.
    std::optional<bool> resposta(const Pergunta& p);
    void reset();
    bool serve(const Regra& r, int operacao) const;
    QString nomeTabela() const;

    db::Connection* adoCn_ = nullptr;
    QObject* dono_ = nullptr;
    std::vector<Regra> regras_;
    std::vector<std::pair<QString, QString>> mensagens_;
    std::optional<Pergunta> pendente_;
    std::map<int, bool> respostas_; // by rule slot
    int lastRegra_ = 0;
};
