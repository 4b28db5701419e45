/*
 * Stores one document as a Varq row, its bytes as an ArqDocumento row, and one or two VarqLiga
 * rows that tie it to other records. Inicializa sets the values that stay the same from document
 * to document; Inserir then takes each document's own data, checks the first link and runs
 * GravarDocumento followed by GravarLigacoes inside one transaction. The two steps share state
 * through the members: the first leaves the new key in idVarq_ and the second writes it into the
 * links, so their order is fixed. Exceptions inside the steps are turned into a Resultado.
 */
#include "exchange/clsVarqGere.h"

#include "exchange/ClsVarqEditSys.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "exchange/FalhaTroca.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include <QTime>

using platform::Resultado;

// Has to run before the first Inserir: atalho1_ starts at 0, and Inserir refuses a document while
// it is not positive.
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
}

Resultado clsVarqGere::Inserir(int ref1, int ref2, const QString& descricao, const QString& ficheiro, const QString& tipo, bool propria)
{
    ref1_ = ref1;
    ref2_ = ref2;
    descricao_ = descricao;
    ficheiro_ = ficheiro;
    tipo_ = tipo;
    if (!AdoCn) return Resultado::recusada(QStringLiteral("(ERRO) INSERIR DOC:sem ligação"));
    // The links are checked before anything is written.
    if (ref1_ <= 0) return Resultado::recusada(QStringLiteral("ID de referência tem o valor zero..."));
    // Only the first pair is compulsory. The second is looked at later, in GravarLigacoes, and may
    // be absent.
    if (atalho1_ <= 0) return Resultado::recusada(QStringLiteral("Registo sem atalho associado..."));
    try {
        // A document failing half-way leaves neither its row nor its body, in the caller's unit too.
        db::Transaccao t(*AdoCn, propria ? db::Transaccao::Unit : db::Transaccao::Partial);
        if (!t.ok()) return exchange::falhaCn(*AdoCn, QStringLiteral("(ERRO) INSERIR DOC:"));
        // Returning before Commit is what undoes the rows: t goes out of scope uncommitted.
        if (Resultado r = GravarDocumento(); !r) return r;
        if (Resultado r = GravarLigacoes(); !r) return r;
        if (!t.Commit()) return exchange::falhaCn(*AdoCn, QStringLiteral("(ERRO) INSERIR DOC:"));
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("(ERRO) INSERIR DOC:"));
    }
}

Resultado clsVarqGere::GravarDocumento()
{
    try {
        ClsVarqEditSys obj;
        obj.DirTmp = pastaTmp_;
        // The body is read before any row is written.
        QByteArray corpo;
        if (Resultado lido = obj.ReadFicheiro(ficheiro_, corpo); !lido) return lido;
        // The description as the archive keeps its texts: at most 50 characters, "'" as "´".
        const QString desc = QString(descricao_).replace(u'\'', u'´').left(50);
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        const QString user = QString(users::userFact().CODIGO).replace(u'\'', u'´');
        // CodVarq is a copy of the key, which exists only once this row is in, so the UPDATE below
        // fills it: a row that gets IdVarq 812 then gets CodVarq 812.
        const long long id = AdoCn->InsertIdentity(
            QStringLiteral("Varq"), QStringLiteral("IdVarq"),
            {{QStringLiteral("DescVarq"), desc}, {QStringLiteral("NomeVarq"), desc}, {QStringLiteral("PesqVarq"), QString()},
             {QStringLiteral("ObsVarq"), QStringLiteral("Entrada directa...")}, {QStringLiteral("TipoVarq"), tipo_},
             {QStringLiteral("IdPasta"), pasta_}, {QStringLiteral("IdSP"), separador_}, {QStringLiteral("ZipVarq"), 0},
             {QStringLiteral("StatusVarq"), 0}, {QStringLiteral("DtVarq"), hoje}, {QStringLiteral("ControloUser"), user},
             {QStringLiteral("ControloData"), hoje}, {QStringLiteral("Registo"), hoje}, {QStringLiteral("ControloHora"), hora}});
        if (id <= 0) return db::falhaSob(AdoCn->ultimaFalha(), QStringLiteral("Falha ao obter ID para o documento..."));
        // Set before the commit, so IdVarq() names a stored document only after Inserir has
        // succeeded. A refusal ahead of this point leaves the key of the previous call.
        idVarq_ = int(id);
        AdoCn->Exec(QStringLiteral("UPDATE Varq SET CodVarq = ?, BD = ?, TipoVarq = ?, ZipVarq = 0, FileVarq = 1 WHERE IdVarq = ?"),
                    {idVarq_, bdDocumentos_, tipo_, idVarq_});
        // A body already there for the key is replaced, never doubled.
        if (AdoCn->Exec(QStringLiteral("UPDATE ArqDocumento SET ObjVarq = ?, Zipado = 0 WHERE IdVarq = ?"), {corpo, idVarq_}) == 0)
            AdoCn->Exec(QStringLiteral("INSERT INTO ArqDocumento (IdVarq, ObjVarq, Zipado) VALUES (?, ?, 0)"), {idVarq_, corpo});
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("(ERRO) GRAVAR DOC:"));
    }
}

Resultado clsVarqGere::GravarLigacoes()
{
    try {
        const QString sql = QStringLiteral("INSERT INTO VarqLiga (IdVarq, IdREf, IdAtalho) VALUES (?, ?, ?)");
        AdoCn->Exec(sql, {idVarq_, ref1_, atalho1_});
        // The second link needs both halves: with ref2_ 40 and atalho2_ 0 only the first row is
        // written, and the call still succeeds.
        if (atalho2_ > 0 && ref2_ > 0) AdoCn->Exec(sql, {idVarq_, ref2_, atalho2_});
        return {};
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("(ERRO) GRAVAR DOC:"));
    }
}
