#pragma once
#include "listings/Cls2004ListaParSql.h"
#include "platform/Resultado.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

// Runs the SQL script of a user-defined listing: comments, command blocks "#[ ... ]#",
// configuration macros, filter markers, temporary-table macros "[[F]n]]" and the final SELECT.
// One processor per listing screen; it keeps the names of the work tables it made so that
// DropTables can remove them. The scripts are written by the company's administrators and run
// on the connection's own rights; every value the program puts into them goes through the
// literal routines. Statements are written in the script language's spelling and run through
// the connection's dialect (cls2004MotorSQL::TraduzScript), so one script serves both engines.
// User-interface thread; the progress callbacks let the screen update and offer a cancel.
class cls2004ListaFazSQL {
public:
    QString MeuNome;
    // Not 0: sequence mode (Z_TEMP_<run number>_<n>); 0: user mode (Z_TEMP_<user>_<run number>_<n>).
    qint16 Uso = 0;
    Cls2004ListaParSql* ListaParametros = nullptr; // the caller's bag, not owned

    QString NomeTabela(int n) const;
    qint16 NumeroTabelas() const { return qint16(tabelas_.size()); }
    bool Erros() const { return erros_; }
    // The last ProcessarComandos was stopped by PedidoCancelar (its tables are dropped).
    bool Cancelado() const { return cancelado_; }
    // The last ProcessarComandos ended before its last block (the exit choice at a failing
    // block, or a cancel); its work tables are dropped.
    bool Parado() const { return parado_; }
    qint32 NumeroSequencia() const { return sequencia_; }

    // Progress of ProcessarComandos: the block count once, 1 before each block, the end on
    // every path; OnProgresso with the block number, the block count and the rows the
    // commands have written so far. PedidoCancelar is asked before each block and every few
    // rows of a command; true stops the run.
    std::function<void(qint32)> OnOpenBarra;
    std::function<void(qint32)> OnGoBarra;
    std::function<void()> OnCloseBarra;
    std::function<void(int, int, qint64)> OnProgresso;
    std::function<bool()> PedidoCancelar;
    // Today for the date markers (tests set it); empty means the clock's day.
    QDate Hoje;

    void DropTables(db::Connection& cn);
    void InicializarX() { tabelas_.clear(); }
    // Takes the run's number once; a failure as config::falhaNumSeqMapa tells it (the number
    // stays unset).
    platform::Resultado InicializaSequencia();
    void CopiaTabelas(const cls2004ListaFazSQL& outro) { tabelas_ = outro.tabelas_; }

    // Expands the temporary-table macros and runs the blocks; the script comes back as it
    // stood after the macros. A failing plain block is put to the operator (PedeTerminar);
    // leaving with it (or a cancel) ends the run and drops its work tables.
    void ProcessarComandos(QString& script, db::Connection& cn);
    // The operator's choice at a failing plain block, given the block's text as the failure's,
    // the engine's words apart, and the engine's number: true leaves the run (TERMINAR). A
    // screen may set its own; not set, the error box with the block and its TERMINAR choice.
    using PedeTerminar = std::function<bool(const platform::Resultado& falha, long numero)>;
    static void setPedeTerminar(PedeTerminar p);
    // The last run's blocks that failed and were passed over, in order: a command in a form it
    // does not take refused with the command's own text, a command whose work failed with its
    // text and the engine's words apart. The caller tells them; taken once.
    std::vector<platform::Resultado> TiraAvisos() { return std::exchange(avisos_, {}); }
    // The final statement with "[$$]" replaced by the bag's filter ("1=0" without a bag).
    QString RetiraComandosSQL(const QString& script) const;
    // The same in the spelling of the connection's engine, ready to open.
    QString SelectFinal(const QString& script, const db::Connection& cn) const;

    static qint16 ContaComandos(const QString& texto);
    static QString RetiraComentarios(const QString& texto);

    // Configuration macros (#ANO#, #USR#, #Pvp1#, word macros ...), in place and returned.
    QString SubstituirConfiguracoes(QString& script) const;

    // Filter markers "[!t!field:op:label{value}]". Positions are 1-based: inicio is where the
    // search starts (written back with the marker's start, 0 when none), fim the marker's last
    // character.
    static bool CalculaCampo(const QString& texto, QString& campo, QString& tipo, QString& label, QString& valor,
                             QString& operador, int& inicio, int& fim);
    QString ProcessarSQLFiltro(const QString& texto) const;
    static void InsereValorCmdSQL(QString& texto, const QString& label, const QString& valor);

    // The text of one PLANO run of dates.
    static QString TextoPeriodoPlano(const QDate& inicio, const QDate& fim, int anoChave);

private:
    struct Cancelamento {};
    void SubstituirTabelas(QString& script, db::Connection& cn);
    QString nomeNovo(int n) const;
    void executaBloco(const QString& bloco, db::Connection& cn);
    void executaSQL(const QString& bloco, db::Connection& cn);
    void linhaEscrita(qint64 n = 1); // counts rows and asks for a cancel now and then

    void ProcessarRepeticao(const QString& corpo, const QString& tabela, db::Connection& cn);
    void ProcessarNumeracao(const QString& corpo, const QString& argumento, db::Connection& cn);
    void ProcessarDescritivoEncomenda(const QString& corpo, const QString& tabela, db::Connection& cn);
    void ProcessarPlano(const QString& bloco, db::Connection& cn);
    void ProcessarSeqDatas(const QString& bloco, db::Connection& cn);
    bool ResumirSeqDatas(const QString& periodos, const QString& resumo, db::Connection& cn);
    bool ProcessarMapaCtb(const QString& argumento, db::Connection& cn);
    void ProcessarProducao(const QString& bloco, db::Connection& cn);
    void ProcessarRecursos(const QString& bloco, db::Connection& cn);
    void ProcessarModulos(const QString& bloco, db::Connection& cn);
    void ProcessarAcessorios(const QString& bloco, db::Connection& cn);
    void ProcessarPecas(const QString& bloco, db::Connection& cn);
    void resumoArvore(const QString& bloco, int tamanho, int qual, db::Connection& cn);

    QStringList tabelas_;
    std::vector<platform::Resultado> avisos_;
    qint32 sequencia_ = 0;
    bool erros_ = false;
    bool cancelado_ = false;
    bool parado_ = false;
    int bloco_ = 0, blocos_ = 0;
    qint64 linhas_ = 0;
};
