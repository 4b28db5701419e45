#include "exchange/clsVarqGere.h"

#include "exchange/ClsVarqEditSys.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QTime>

void clsVarqGere::Inicializa(const QString& bdVarq, const QString& bdDocumentos, int atalho1, int atalho2, int pastaId, int separadorId,
                             const QString& pastaTmp)
{
    bdVarq_ = bdVarq;
    bdDocumentos_ = bdDocumentos;
    atalho1_ = atalho1;
    atalho2_ = atalho2;
    pasta_ = pastaId;
    separador_ = separadorId;
    pastaTmp_ = pastaTmp;
    Mensagem.clear();
}

bool clsVarqGere::Inserir(int ref1, int ref2, const QString& descricao, const QString& ficheiro, const QString& tipo, bool propria)
{
    ref1_ = ref1;
    ref2_ = ref2;
    descricao_ = descricao;
    ficheiro_ = ficheiro;
    tipo_ = tipo;
    Mensagem.clear();
    if (!AdoCn) {
        Mensagem = QStringLiteral("(ERRO) INSERIR DOC:sem ligação");
        return false;
    }
    try {
        if (!propria) return GravarDocumento() && GravarLigacoes();
        db::Transaccao t(*AdoCn);
        if (!t.ok()) {
            Mensagem = QStringLiteral("(ERRO) INSERIR DOC:") + AdoCn->lastError();
            return false;
        }
        if (!GravarDocumento() || !GravarLigacoes()) return false; // rolled back as t goes
        if (!t.Commit()) {
            Mensagem = QStringLiteral("(ERRO) INSERIR DOC:") + AdoCn->lastError();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Mensagem = QStringLiteral("(ERRO) INSERIR DOC:") + QString::fromUtf8(e.what());
        return false;
    }
}

bool clsVarqGere::GravarDocumento()
{
    try {
        ClsVarqEditSys obj;
        obj.DirTmp = pastaTmp_;
        // The description as the archive keeps its texts: at most 50 characters, "'" as "´".
        const QString desc = QString(descricao_).replace(u'\'', u'´').left(50);
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        const QString user = QString(users::userFact().CODIGO).replace(u'\'', u'´');
        const long long id = AdoCn->InsertIdentity(
            QStringLiteral("Varq"), QStringLiteral("IdVarq"),
            {{QStringLiteral("DescVarq"), desc}, {QStringLiteral("NomeVarq"), desc}, {QStringLiteral("PesqVarq"), QString()},
             {QStringLiteral("ObsVarq"), QStringLiteral("Entrada directa...")}, {QStringLiteral("TipoVarq"), tipo_},
             {QStringLiteral("IdPasta"), pasta_}, {QStringLiteral("IdSP"), separador_}, {QStringLiteral("ZipVarq"), 0},
             {QStringLiteral("StatusVarq"), 0}, {QStringLiteral("DtVarq"), hoje}, {QStringLiteral("ControloUser"), user},
             {QStringLiteral("ControloData"), hoje}, {QStringLiteral("Registo"), hoje}, {QStringLiteral("ControloHora"), hora}});
        if (id <= 0) {
            Mensagem = QStringLiteral("Falha ao obter ID para o documento...");
            return false;
        }
        idVarq_ = int(id);
        QByteArray corpo;
        if (!obj.ReadFicheiro(ficheiro_, corpo)) {
            Mensagem = obj.Mensagem;
            return false;
        }
        AdoCn->Exec(QStringLiteral("UPDATE Varq SET CodVarq = ?, BD = ?, TipoVarq = ?, ZipVarq = 0, FileVarq = 1 WHERE IdVarq = ?"),
                    {idVarq_, bdDocumentos_, tipo_, idVarq_});
        // A body already there for the key is replaced, never doubled.
        if (AdoCn->Exec(QStringLiteral("UPDATE ArqDocumento SET ObjVarq = ?, Zipado = 0 WHERE IdVarq = ?"), {corpo, idVarq_}) == 0)
            AdoCn->Exec(QStringLiteral("INSERT INTO ArqDocumento (IdVarq, ObjVarq, Zipado) VALUES (?, ?, 0)"), {idVarq_, corpo});
        return true;
    } catch (const std::exception& e) {
        Mensagem = QStringLiteral("(ERRO) GRAVAR DOC:") + QString::fromUtf8(e.what());
        return false;
    }
}

bool clsVarqGere::GravarLigacoes()
{
    if (ref1_ <= 0) {
        Mensagem = QStringLiteral("ID de referência tem o valor zero...");
        return false;
    }
    if (atalho1_ <= 0) {
        Mensagem = QStringLiteral("Registo sem atalho associado...");
        return false;
    }
    try {
        const QString sql = QStringLiteral("INSERT INTO VarqLiga (IdVarq, IdREf, IdAtalho) VALUES (?, ?, ?)");
        AdoCn->Exec(sql, {idVarq_, ref1_, atalho1_});
        if (atalho2_ > 0 && ref2_ > 0) AdoCn->Exec(sql, {idVarq_, ref2_, atalho2_});
        return true;
    } catch (const std::exception& e) {
        Mensagem = QStringLiteral("(ERRO) GRAVAR DOC:") + QString::fromUtf8(e.what());
        return false;
    }
}
