/*
 * Puts production orders into groups, moves a group between its states and starts the phases of
 * its orders through the stock poster. ActivoGrupo drives it: orders are added only at 0,
 * MudarEstadoGrupo switches between 0 and 1, and GrupoOrdensProducao takes 1 to 2 before starting
 * phases. The methods share GrupoID, which AnexarOrdem and RemoverOrdem read, so it has to hold
 * the intended group before either is called. Adding, removing and switching state each run in a
 * transaction of their own, while the two methods that start production begin none. Screens take
 * part through the emitter list, the receiver count and optional callbacks.
 */
#include "production/ClsGrupoOrdem.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "production/ClsAutoDocProd.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <algorithm>
#include <cmath>

using platform::Falha;
using platform::Resultado;

namespace {
QString grpInt(qint64 v) { return QString::number(v); }
// The group or the order is no longer as the screen read it.
Resultado mudou(const QString& texto) { return Resultado::falha(Falha::Conflito, texto); }
} // namespace

// Registers the document generator with the stock poster up front, so it is in place before
// iniciaFases changes any phase through clsMoveStock.
ClsGrupoOrdem::ClsGrupoOrdem() { ClsAutoDocProd::RegistaValorizacao(); }

Resultado ClsGrupoOrdem::RejeitarOrdem(const QString& Msg) { return Resultado::recusada(Msg); }

// An object added twice is held twice, and DelEmissor takes out one entry per call, so additions
// and removals have to be paired.
int ClsGrupoOrdem::AddEmissor(QObject* objF)
{
    emissores_.push_back(objF);
    return Emissores();
}

int ClsGrupoOrdem::DelEmissor(QObject* objF)
{
    const auto i = std::find(emissores_.begin(), emissores_.end(), objF);
    if (i != emissores_.end()) emissores_.erase(i);
    return Emissores();
}

int ClsGrupoOrdem::AddReceptor() { return ++receptores_; }

// The count stops at zero, so a surplus call cannot make a later AddReceptor come out too low.
int ClsGrupoOrdem::DelReceptor()
{
    if (receptores_ > 0) --receptores_;
    return receptores_;
}

// The emitter added last is the one shown. With A then B added, B is shown; once B is removed, A
// is.
void ClsGrupoOrdem::MostraEmissor(int iWindow)
{
    if (!emissores_.empty() && MostrarJanela) MostrarJanela(emissores_.back(), iWindow);
}

void ClsGrupoOrdem::GoActualizar()
{
    if (ActualizarGrupo) ActualizarGrupo();
}

// The receiver count only chooses which refusal text is given. OrdemAnexada is called after
// InserirOrdemGrupo has committed, so a listener that reads the database finds the order already
// in the group.
Resultado ClsGrupoOrdem::AnexarOrdem(qint32 OrdemID, db::Connection* AdoCn)
{
    if (!ReceptorON())
        return Resultado::recusada(receptores_ > 0 ? QStringLiteral("Falha ao enviar ordem! Múltiplos receptores activos.")
                                                   : QStringLiteral("Falha ao enviar ordem! Não existe receptor activo."));
    if (GrupoID <= 0) return Resultado::recusada(QStringLiteral("Tem de abrir a ficha do grupo pretendido."));
    ordemID_ = OrdemID;
    const Resultado r = InserirOrdemGrupo(AdoCn);
    if (r && OrdemAnexada) OrdemAnexada(OrdemID);
    return r;
}

Resultado ClsGrupoOrdem::InserirOrdemGrupo(db::Connection* AdoCn)
{
    db::Connection& cn = *AdoCn;
    try {
        db::Transaccao t(cn);
        if (!t.ok()) return cn.ultimaFalha();
        const QString dia = cn.motor().DataServidorTexto();
        // Writing Registo onto itself changes nothing, but it locks the group's row and checks its
        // state in one statement. A count other than 1 means the group does not exist or is no
        // longer at 0, and the lock keeps it at 0 until the commit.
        if (cn.Exec(QStringLiteral("UPDATE PrdGrupo SET Registo = Registo WHERE IdGrupo = ") + grpInt(GrupoID) + QStringLiteral(" AND ActivoGrupo = 0 ")) != 1)
            return mudou(QStringLiteral("Não pode adicionar ordem/encomenda. Este grupo está fechado ou em produção."));
        // The filter has no group, so an order already in this group is turned away just like one
        // in another.
        if (cn.Exec(QStringLiteral("UPDATE PrdGrupoDetail SET Registo = Registo WHERE IdOrdem = ") + grpInt(ordemID_)) != 0)
            return mudou(QStringLiteral("Ordem já associada a um grupo."));
        if (cn.Exec(QStringLiteral("INSERT INTO PrdGrupoDetail( IdOrdem, IdGrupo, Registo, ControloData, Controlouser ) VALUES (") + grpInt(ordemID_)
                    + QStringLiteral(", ") + grpInt(GrupoID) + QStringLiteral(", ") + dia + QStringLiteral(", ") + dia + QStringLiteral(", ")
                    + DV2004RotinasBase::SQLTexto(users::userFact().CODIGO) + u')')
            != 1)
            return mudou(QStringLiteral("Falha ao inserir ordem no grupo."));
        // The membership is stored twice, in PrdGrupoDetail and on the order itself. Both writes
        // must succeed before the commit, or the two would disagree.
        if (cn.Exec(QStringLiteral("UPDATE OrdemProducao SET IdGrupo = ") + grpInt(GrupoID) + QStringLiteral(" WHERE IdOrdem = ") + grpInt(ordemID_)) != 1)
            return mudou(QStringLiteral("Falha ao actualizar grupo na ordem."));
        if (!t.Commit()) return cn.ultimaFalha();
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao inserir ordem no grupo."));
    }
}

Resultado ClsGrupoOrdem::RemoverOrdem(qint32 OrdemID, db::Connection* AdoCn)
{
    db::Connection& cn = *AdoCn;
    // The work sits in a lambda so that its transaction has ended, whatever the outcome, before
    // GoActualizar tells the screen to reload. The reload also happens on failure, when the screen
    // may be out of date.
    const Resultado r = [&]() -> Resultado {
        try {
            db::Transaccao t(cn);
            if (!t.ok()) return cn.ultimaFalha();
            if (cn.Exec(QStringLiteral("DELETE FROM PrdGrupoDetail WHERE IdGrupo = ") + grpInt(GrupoID) + QStringLiteral(" AND IdOrdem = ") + grpInt(OrdemID)) != 1)
                return mudou(QStringLiteral("Não foram encontrados registos para eliminar."));
            // The order is cleared only if it still points at this group; otherwise the count is 0
            // and the deletion above is not committed either.
            if (cn.Exec(QStringLiteral("UPDATE OrdemProducao SET IdGrupo = 0 WHERE IdOrdem = ") + grpInt(OrdemID) + QStringLiteral(" AND IdGrupo = ")
                        + grpInt(GrupoID))
                != 1)
                return mudou(QStringLiteral("Falha ao actualizar ordem de produção."));
            // A commit that failed is the failure, never an earlier operation's text.
            if (!t.Commit()) return cn.ultimaFalha();
            return {};
        } catch (const std::exception& e) {
            return db::falhaSob(e, QStringLiteral("Falha ao actualizar ordem de produção."));
        }
    }();
    GoActualizar();
    return r;
}

Resultado ClsGrupoOrdem::MudarEstadoGrupo(qint32 GrpID, db::Connection* AdoCn)
{
    db::Connection& cn = *AdoCn;
    GrupoID = GrpID;
    if (GrpID <= 0) return Resultado::recusada(QStringLiteral("Não pode realizar esta operação.\r\nGrupo por seleccionar."));
    const QString grupo = QStringLiteral(" WHERE IdGrupo = ") + grpInt(GrpID);
    try {
        // The lock and the change in one unit: the state read by the lock is the one changed.
        db::Transaccao t(cn);
        if (!t.ok()) return cn.ultimaFalha();
        // State 0 becomes 1 and state 1 becomes 0, while 2 is refused. For a group at 1, both
        // probes count 0 rows and the last branch sets it to 0; a group that does not exist takes
        // the same branch, changes no row and ends as a conflict.
        QString mudanca;
        if (cn.Exec(QStringLiteral("UPDATE PrdGrupo SET Registo = Registo") + grupo + QStringLiteral(" AND ActivoGrupo = 0 ")) == 1) {
            mudanca = QStringLiteral("UPDATE PrdGrupo SET ActivoGrupo = 1 ") + grupo + QStringLiteral(" AND ActivoGrupo = 0 ");
        } else {
            if (cn.Exec(QStringLiteral("UPDATE PrdGrupo SET Registo = Registo") + grupo + QStringLiteral(" AND ActivoGrupo = 2 ")) > 0)
                return Resultado::recusada(QStringLiteral("Não pode realizar esta operação. Grupo já está em produção."));
            mudanca = QStringLiteral("UPDATE PrdGrupo SET ActivoGrupo = 0 ") + grupo + QStringLiteral(" AND ActivoGrupo = 1 ");
        }
        if (cn.Exec(mudanca) != 1) return mudou(QStringLiteral("Falha ao realizar a operação.\r\nGrupo não existente ou estado inválido."));
        if (!t.Commit()) return cn.ultimaFalha();
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("Falha ao realizar a operação."));
    }
}

// Starts each phase the query returns, in its order, and stops at the first failure. Phases
// started before that are not undone here. No rows counts as success, and then none of the
// progress callbacks run.
Resultado ClsGrupoOrdem::iniciaFases(db::Connection* AdoCn, const QString& sql)
{
    clsMoveStock ms;
    ms.setAdoST(AdoCn);
    const db::Recordset rs = AdoCn->Query(sql);
    if (rs.Eof()) return {};
    if (InicioProducao) InicioProducao(int(rs.RecordCount()));
    const QDate dia = QDate::fromString(clsMoveStock::DataTrabalhoProducao(), QStringLiteral("yyyy-MM-dd"));
    Resultado r;
    for (db::Recordset l = rs; r && !l.Eof(); l.MoveNext()) {
        if (PassoProducao) PassoProducao();
        // Reads the column as a decimal and rounds it, so a text such as "12.0" gives 12, where a
        // plain integer conversion would give 0.
        const auto numero = [&](const char* c) { return qint32(std::lround(l.Text(QString::fromLatin1(c)).toDouble())); };
        const QString cod = l.Text(QStringLiteral("CodOrdem")).trimmed();
        // Declared inside the loop so that each phase starts with both flags false, whatever the
        // call for the previous one left in them.
        bool daOrdem = false, forcar = false;
        const Resultado m = ms.MudaSituacaoFase(1, 1, 2, numero("NumFase"), numero("IdFase"), numero("IdOrdem"), dia, daOrdem, forcar);
        if (!m) r = db::falhaDe(m, QStringLiteral("Falha ao alterar estado da ordem [") + cod + QStringLiteral("]\r\n("), QStringLiteral(")"));
    }
    // Reached after a failure too, so every InicioProducao is matched by a FimProducao.
    if (FimProducao) FimProducao();
    return r;
}

Resultado ClsGrupoOrdem::GrupoOrdensProducao(qint32 GID, db::Connection* AdoCn)
{
    GrupoID = GID;
    try {
        // The state test is part of the update, so of two attempts to start the same group only
        // one can count a row. A group at 0 or already at 2 is a conflict, and no phase is
        // touched.
        if (AdoCn->Exec(QStringLiteral("UPDATE PrdGrupo SET ActivoGrupo = 2 WHERE IdGrupo = ") + grpInt(GID) + QStringLiteral(" AND ActivoGrupo = 1")) != 1)
            return mudou(QStringLiteral("Estado do grupo é inválido para esta operação."));
        return iniciaFases(AdoCn, QStringLiteral("SELECT Op.IdOrdem, Op.CodOrdem, FI.IdFase, FI.NumFase FROM PrdGrupo AS G INNER JOIN PrdGrupoDetail AS GD "
                                                 "ON G.IdGrupo = GD.IdGrupo INNER JOIN OrdemProducao AS Op ON GD.IdOrdem = Op.IdOrdem "
                                                 "INNER JOIN OrdemFase AS FI ON Op.IdOrdem = FI.IdOrdem WHERE G.IdGrupo = ")
                                      + grpInt(GID) + QStringLiteral(" AND Op.EstadoOrdem = 1  AND FI.SituacaoFase = 1 ORDER BY Op.IdOrdem, FI.NumFase"));
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, Falha::Motor);
    }
}

// Here GID is matched against the order's IdEntidade, not a group, and no group state is tested or
// changed. Only orders with TipoDestOrdem 2 are taken.
Resultado ClsGrupoOrdem::EncomendaEmProducao(qint32 GID, db::Connection* AdoCn)
{
    GrupoID = GID;
    try {
        return iniciaFases(AdoCn, QStringLiteral("SELECT Op.IdOrdem, Op.CodOrdem, FI.IdFase, FI.NumFase FROM OrdemProducao AS Op INNER JOIN OrdemFase AS FI "
                                                 "ON Op.IdOrdem = FI.IdOrdem WHERE  Op.IdEntidade = ")
                                      + grpInt(GID) + QStringLiteral(" AND TipoDestOrdem = 2  AND Op.EstadoOrdem = 1  AND FI.SituacaoFase = 1 ORDER BY Op.IdOrdem, FI.NumFase"));
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, Falha::Motor);
    }
}
