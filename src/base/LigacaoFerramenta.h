#pragma once
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "platform/Resultado.h"

#include <QString>

namespace DV2004RotinasBase {

// The database login an outside tool's command line carries (the tools' contract puts it
// there, where any local user can read it): on PostgreSQL, for the life of this object, a
// login made for the run, of this company, member of one of its tools' groups only (reading:
// the SAF-T export and the PDF signer; sending: the tax authority's senders also write its
// answers) once abre() made it, with a password drawn by the server for this run and valid
// for the run's limit at most; the login is dropped when the object goes, whatever way the
// run ended (one left behind by a sale point that stopped expires, and the next run drops
// it). Meanwhile ArgumentosLigacaoPrincipal() gives it in place of the sale point's own.
// SQLite: nothing to make (the tool gets the file).
class LigacaoFerramenta {
public:
    // Copia: the backup's (pg_dump's) login, the only one but the owner that reads every
    // column, the operators' password hashes included.
    enum class Papel { Leitura, Envio, Copia };
    LigacaoFerramenta(Papel papel, int limiteSegundos);
    // The same on the company database p names (PostgreSQL; nothing made elsewhere).
    LigacaoFerramenta(Papel papel, int limiteSegundos, const db::ConnectionParams& p);
    ~LigacaoFerramenta();
    LigacaoFerramenta(const LigacaoFerramenta&) = delete;
    LigacaoFerramenta& operator=(const LigacaoFerramenta&) = delete;

    // Makes the login (nothing to make but on PostgreSQL). A failure is the server's, its words
    // apart: the tool must not start.
    platform::Resultado abre();
    const QString& utilizador() const { return utilizador_; }
    const QString& senha() const { return senha_; }
    // The connection the login was asked for on (the caller's login, open once made).
    db::Connection& ligacao() { return cn_; }
    // At a sale point's start: the logins its runs left behind (a program killed mid-run)
    // dropped; how many, or -1 when the server would not.
    static int LimpaDeixadas(db::Connection& cn);
    // The run's login of this process, or null.
    static const LigacaoFerramenta* corrente();
    // Asked by the runner while the tool that carries the login runs, `ms` into its run. The
    // login takes one connection: once the tool is seen holding it, it takes no other, so its
    // password on the tool's command line opens nothing for anyone else. Empty to go on; the
    // reason to end the run when the connection is not seen taken within kSegundosLigacao.
    QString Vigia(qint64 ms) const;
    static int SegundosLigacao(); // 30 unless a test set it
    // Tests shorten it (0 puts the default back).
    static void DefineSegundosLigacao(int segundos);

private:
    mutable db::Connection cn_;
    mutable bool ligada_ = false;
    mutable qint64 perguntado_ = -1;
    Papel papel_;
    int limiteSegundos_;
    db::ConnectionParams p_;
    QString utilizador_, senha_;
    const LigacaoFerramenta* anterior_ = nullptr;
};

} // namespace DV2004RotinasBase
