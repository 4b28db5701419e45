#include "production/ClsGrupoOrdem.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "production/ClsAutoDocProd.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {
QString grpInt(qint64 v) { return QString::number(v); }
} // namespace

ClsGrupoOrdem::ClsGrupoOrdem() { ClsAutoDocProd::RegistaValorizacao(); }

void ClsGrupoOrdem::aviso(const QString& t)
{
    if (AvisoGrupo) AvisoGrupo(t);
}

bool ClsGrupoOrdem::RejeitarOrdem(const QString& Msg)
{
    aviso(Msg);
    return false;
}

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

int ClsGrupoOrdem::DelReceptor()
{
    if (receptores_ > 0) --receptores_;
    return receptores_;
}

void ClsGrupoOrdem::MostraEmissor(int iWindow)
{
    if (!emissores_.empty() && MostrarJanela) MostrarJanela(emissores_.back(), iWindow);
}

void ClsGrupoOrdem::GoActualizar()
{
    if (ActualizarGrupo) ActualizarGrupo();
}

bool ClsGrupoOrdem::AnexarOrdem(qint32 OrdemID, db::Connection* AdoCn)
{
    if (!ReceptorON()) {
        aviso(receptores_ > 0 ? QStringLiteral("Falha ao enviar ordem! Múltiplos receptores activos.")
                              : QStringLiteral("Falha ao enviar ordem! Não existe receptor activo."));
        return false;
    }
    if (GrupoID <= 0) {
        aviso(QStringLiteral("Tem de abrir a ficha do grupo pretendido."));
        return false;
    }
    ordemID_ = OrdemID;
    const bool r = InserirOrdemGrupo(AdoCn);
    if (r && OrdemAnexada) OrdemAnexada(OrdemID);
    return r;
}

bool ClsGrupoOrdem::InserirOrdemGrupo(db::Connection* AdoCn)
{
    db::Connection& cn = *AdoCn;
    QString falha;
    {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        const QString dia = cn.motor().DataServidorTexto();
        if (cn.Exec(QStringLiteral("UPDATE PrdGrupo SET Registo = Registo WHERE IdGrupo = ") + grpInt(GrupoID) + QStringLiteral(" AND ActivoGrupo = 0 ")) != 1)
            falha = QStringLiteral("Não pode adicionar ordem/encomenda. Este grupo está fechado ou em produção.");
        else if (cn.Exec(QStringLiteral("UPDATE PrdGrupoDetail SET Registo = Registo WHERE IdOrdem = ") + grpInt(ordemID_)) != 0)
            falha = QStringLiteral("Ordem já associada a um grupo.");
        else if (cn.Exec(QStringLiteral("INSERT INTO PrdGrupoDetail( IdOrdem, IdGrupo, Registo, ControloData, Controlouser ) VALUES (") + grpInt(ordemID_)
                         + QStringLiteral(", ") + grpInt(GrupoID) + QStringLiteral(", ") + dia + QStringLiteral(", ") + dia + QStringLiteral(", ")
                         + DV2004RotinasBase::SQLTexto(users::userFact().CODIGO) + u')')
                 != 1)
            falha = QStringLiteral("Falha ao inserir ordem no grupo.");
        else if (cn.Exec(QStringLiteral("UPDATE OrdemProducao SET IdGrupo = ") + grpInt(GrupoID) + QStringLiteral(" WHERE IdOrdem = ") + grpInt(ordemID_)) != 1)
            falha = QStringLiteral("Falha ao actualizar grupo na ordem.");
        else if (t.Commit())
            return true;
        else
            falha = cn.lastError();
    }
    aviso(falha);
    return false;
}

bool ClsGrupoOrdem::RemoverOrdem(qint32 OrdemID, db::Connection* AdoCn)
{
    db::Connection& cn = *AdoCn;
    bool ok = false;
    {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        if (cn.Exec(QStringLiteral("DELETE FROM PrdGrupoDetail WHERE IdGrupo = ") + grpInt(GrupoID) + QStringLiteral(" AND IdOrdem = ") + grpInt(OrdemID)) != 1)
            mensagem_ = QStringLiteral("Não foram encontrados registos para eliminar.");
        else if (cn.Exec(QStringLiteral("UPDATE OrdemProducao SET IdGrupo = 0 WHERE IdOrdem = ") + grpInt(OrdemID) + QStringLiteral(" AND IdGrupo = ")
                         + grpInt(GrupoID))
                 != 1)
            mensagem_ = QStringLiteral("Falha ao actualizar ordem de produção.");
        else
            ok = t.Commit();
    }
    GoActualizar();
    return ok;
}

bool ClsGrupoOrdem::MudarEstadoGrupo(qint32 GrpID, db::Connection* AdoCn)
{
    db::Connection& cn = *AdoCn;
    GrupoID = GrpID;
    if (GrpID <= 0) {
        mensagem_ = QStringLiteral("Não pode realizar esta operação.\r\nGrupo por seleccionar.");
        return false;
    }
    const QString grupo = QStringLiteral(" WHERE IdGrupo = ") + grpInt(GrpID);
    QString mudanca;
    if (cn.Exec(QStringLiteral("UPDATE PrdGrupo SET Registo = Registo") + grupo + QStringLiteral(" AND ActivoGrupo = 0 ")) == 1) {
        mudanca = QStringLiteral("UPDATE PrdGrupo SET ActivoGrupo = 1 ") + grupo + QStringLiteral(" AND ActivoGrupo = 0 ");
    } else {
        if (cn.Exec(QStringLiteral("UPDATE PrdGrupo SET Registo = Registo") + grupo + QStringLiteral(" AND ActivoGrupo = 2 ")) > 0) {
            mensagem_ = QStringLiteral("Não pode realizar esta operação. Grupo já está em produção.");
            return false;
        }
        mudanca = QStringLiteral("UPDATE PrdGrupo SET ActivoGrupo = 0 ") + grupo + QStringLiteral(" AND ActivoGrupo = 1 ");
    }
    if (cn.Exec(mudanca) == 1) return true;
    mensagem_ = QStringLiteral("Falha ao realizar a operação.\r\nGrupo não existente ou estado inválido.");
    return false;
}

bool ClsGrupoOrdem::iniciaFases(db::Connection* AdoCn, const QString& sql)
{
    clsMoveStock ms;
    ms.setAdoST(AdoCn);
    const db::Recordset rs = AdoCn->Query(sql);
    if (rs.Eof()) return true;
    if (InicioProducao) InicioProducao(int(rs.RecordCount()));
    const QDate dia = QDate::fromString(clsMoveStock::DataTrabalhoProducao(), QStringLiteral("yyyy-MM-dd"));
    bool r = true;
    for (db::Recordset l = rs; r && !l.Eof(); l.MoveNext()) {
        if (PassoProducao) PassoProducao();
        const auto numero = [&](const char* c) { return qint32(std::lround(l.Text(QString::fromLatin1(c)).toDouble())); };
        const QString cod = l.Text(QStringLiteral("CodOrdem")).trimmed();
        bool daOrdem = false, forcar = false;
        const platform::Resultado m = ms.MudaSituacaoFase(1, 1, 2, numero("NumFase"), numero("IdFase"), numero("IdOrdem"), dia, daOrdem, forcar);
        r = m.ok();
        if (!r) mensagem_ = QStringLiteral("Falha ao alterar estado da ordem [") + cod + QStringLiteral("]\r\n(") + m.paraRegisto() + u')';
    }
    if (FimProducao) FimProducao();
    return r;
}

bool ClsGrupoOrdem::GrupoOrdensProducao(qint32 GID, db::Connection* AdoCn)
{
    GrupoID = GID;
    if (AdoCn->Exec(QStringLiteral("UPDATE PrdGrupo SET ActivoGrupo = 2 WHERE IdGrupo = ") + grpInt(GID) + QStringLiteral(" AND ActivoGrupo = 1")) != 1) {
        mensagem_ = QStringLiteral("Estado do grupo é inválido para esta operação.");
        return false;
    }
    return iniciaFases(AdoCn, QStringLiteral("SELECT Op.IdOrdem, Op.CodOrdem, FI.IdFase, FI.NumFase FROM PrdGrupo AS G INNER JOIN PrdGrupoDetail AS GD "
                                             "ON G.IdGrupo = GD.IdGrupo INNER JOIN OrdemProducao AS Op ON GD.IdOrdem = Op.IdOrdem "
                                             "INNER JOIN OrdemFase AS FI ON Op.IdOrdem = FI.IdOrdem WHERE G.IdGrupo = ")
                                  + grpInt(GID) + QStringLiteral(" AND Op.EstadoOrdem = 1  AND FI.SituacaoFase = 1 ORDER BY Op.IdOrdem, FI.NumFase"));
}

bool ClsGrupoOrdem::EncomendaEmProducao(qint32 GID, db::Connection* AdoCn)
{
    GrupoID = GID;
    return iniciaFases(AdoCn, QStringLiteral("SELECT Op.IdOrdem, Op.CodOrdem, FI.IdFase, FI.NumFase FROM OrdemProducao AS Op INNER JOIN OrdemFase AS FI "
                                             "ON Op.IdOrdem = FI.IdOrdem WHERE  Op.IdEntidade = ")
                                  + grpInt(GID) + QStringLiteral(" AND TipoDestOrdem = 2  AND Op.EstadoOrdem = 1  AND FI.SituacaoFase = 1 ORDER BY Op.IdOrdem, FI.NumFase"));
}
