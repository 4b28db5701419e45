/*
 * Exports a station's unsent documents, receipts and treasury movements to a numbered SQLite file,
 * zips it and flags the rows as exported. ExecutaExportacao drives three stages: preparar copies
 * the rows to ZTmp_ staging tables in one transaction, gerarFicheiro builds the file and its
 * archive from those tables, and marcar sets the flags and registers the file in a second
 * transaction. No row is flagged before the archive exists. The stages share the file number, the
 * cut-off date, the counters and the id lists taken at the end of staging.
 */
#include "exchange/posto/ClsExportPosto.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include "base/RotinasLigacao.h"
#include "config/ConfigBase.h"
#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/SqliteFile.h"
#include "exchange/FalhaTroca.h"
#include "users/cls2004UserFact.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <zip.h>

using DV2004RotinasBase::SQLTexto;
using platform::Falha;
using platform::Resultado;
using exchange::falhaCn;

namespace {
// Tables with extra data of a document, staged by copiarInfoDocumentos. A name added here is also
// needed in kFicheiro and in the list of criarTabelasApoio; otherwise its staging table would not
// be made or its rows would not reach the file.
const char* const kLaterais[] = {"DocumentoSAFT", "DocumentoQual", "DocumentoInfo", "DocumentoEnvioE",
                                 "DocumentoEnvio", "DocumentoCarga", "DocumentoAnexo", "DocTaxFree"};
// The staged tables, in the order the file receives them.
const char* const kFicheiro[] = {"Documento", "DocumentoSAFT", "DocumentoQual", "DocumentoInfo", "DocumentoEnvioE",
                                 "DocumentoEnvio", "DocumentoCarga", "DocumentoAnexo", "DocTaxFree", "LinhaDocumento",
                                 "Cliente", "Entidade", "MovimentoContaB", "ListaAT", "CCorrente", "LiquidaCC",
                                 "Sessao", "MolduraDoc", "MolduraLin", "ProdutoLote"};
QString S(const char* t) { return QString::fromLatin1(t); }
} // namespace

// The staging tables are the program's work tables: for a sale point's login on PostgreSQL named
// in the work schema, which the program's own connections never search; on SQLite the
// connection's temporary ones.
QString ClsExportPosto::Z(const char* t) const { return esquema_ + QStringLiteral("ZTmp_") + S(t); }
QString ClsExportPosto::zt(QString sql) const
{
    // Matches a ZTmp_ name that has no dot or word character before it. With the prefix "temp.",
    // "DELETE FROM ZTmp_ListaAT" becomes "DELETE FROM temp.ZTmp_ListaAT", while a name already
    // written by Z stays as it is. Passing a text through zt twice is therefore harmless.
    static const QRegularExpression nome(QStringLiteral("(?<![.\\w])ZTmp_"));
    return esquema_.isEmpty() ? sql : sql.replace(nome, esquema_ + QStringLiteral("ZTmp_"));
}
// Runs on the company's connection, with the staging names qualified; callers take a negative
// result as the failure and a count otherwise.
long long ClsExportPosto::exec(const QString& sql) { return AdoCn->Execute(zt(sql)); }

platform::ResultadoDe<qint16> ClsExportPosto::AddDocumento(const QString& codigo)
{
    // The position returned is a qint16 counted from 1, so the list stops at the largest value
    // that type holds. A code given twice is added twice.
    if (docs_.size() >= 32767) return Resultado::recusada(QStringLiteral("(ERR)FALHA NA LISTA DE DOCUMENTOS :") + QStringLiteral("lista cheia"));
    docs_ << codigo;
    return qint16(docs_.size());
}

QString ClsExportPosto::NomeBase(const QString& posto, int numero)
{
    // The number is padded to six digits and a longer one is kept whole: 42 gives "000042",
    // 1234567 stays "1234567".
    return QStringLiteral("VURA_") + ParteDoPosto(posto) + u'_' + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

Resultado ClsExportPosto::EliminarFile(const QString& caminho)
{
    const QFileInfo fi(caminho);
    QDir d = fi.dir();
    // The file name serves as the filter, so a file that does not exist gives an empty list and
    // the call succeeds with nothing deleted.
    const QStringList nomes = d.entryList({fi.fileName()}, QDir::Files);
    for (const QString& n : nomes) {
        const QString f = d.filePath(n);
        // A journal beside the old file would be played into the new one of that name: a run
        // that ended without closing it has it played back and removed by the engine; a
        // program still on it keeps it, and the old file stays until that program lets go.
        if (db::sqliteEmUso(f)) {
            // The connection lives for this block alone; it is closed at the brace, so that the
            // second test below sees the file as others hold it.
            db::Connection fecha(QStringLiteral("Provider=SQLite;Data Source=") + f);
        }
        if (db::sqliteEmUso(f))
            return Resultado::falha(Falha::Conflito, QStringLiteral("ERRO AO ELIMINAR FICHEIRO:") + caminho
                                                         + QStringLiteral(" (em uso por outro programa; feche-o e repita)"));
        if (!d.remove(n)) return Resultado::falha(Falha::Motor, QStringLiteral("ERRO AO ELIMINAR FICHEIRO:") + caminho);
    }
    // Journals whose file is gone belong to no file left to open.
    if (!QFileInfo::exists(caminho))
        for (const char* s : {"-wal", "-shm", "-journal"}) QFile::remove(caminho + QLatin1String(s));
    return {};
}

namespace {
Resultado cancelada() { return Resultado::falha(Falha::Cancelada, QStringLiteral("Exportação cancelada pelo operador")); }
} // namespace

Resultado ClsExportPosto::segue()
{
    // Success means "go on", so that a stop can be passed up like any failed step. Without a
    // callback the export cannot be stopped.
    if (!Cancelar || !Cancelar()) return {};
    return cancelada();
}

Resultado ClsExportPosto::lerNumero()
{
    db::Recordset r = AdoCn->OpenRecordset(QStringLiteral("SELECT LastNumPosto FROM Posto WHERE CodPosto = ? AND TipoPosto = 0 AND ActivoPosto = 1"),
                                           {parte_});
    if (!r.ok()) return falhaCn(*AdoCn, QStringLiteral("ERRO EM NÚMERO DO FICHEIRO:"));
    if (r.Eof()) return Resultado::recusada(QStringLiteral("Não existe autorização para este posto"));
    // Both numbers are kept: a station at 41 gives n_ 41 and file 42. Nothing is written yet, so a
    // run that fails uses 42 again, and marcarFicheiroPosto later moves the station on only if it
    // still stands at 41.
    n_ = int(r.Long("LastNumPosto"));
    numFile_ = n_ + 1;
    return {};
}

Resultado ClsExportPosto::criarTabelasApoio()
{
    texto(QStringLiteral("Preparar passagem de dados..."));
    // On SQLite the connection's own temporary tables: made and dropped in the company file,
    // each changed its structure, which every other sale point's connection then read again,
    // and an export cut short left them behind in it.
    esquema_ = AdoCn->engine() == db::Engine::SQLite ? QStringLiteral("temp.") : db::tabelaTrabalho(*AdoCn, QString());
    copiador_.AdoOri = copiador_.AdoDest = AdoCn;
    copiador_.TipoBDOri = copiador_.TipoBDDest = 1;
    const QString etiqueta = QStringLiteral("(ERRO) CRIAR TABELAS DE APOIO: ");
    struct T { const char* tabela; const char* texto; };
    const T ts[] = {{"Documento", ">Documentos"}, {"DocumentoSAFT", ">DocumentoSAFT"}, {"DocumentoQual", ">DocumentoQual"},
                    {"DocumentoInfo", ">DocumentoInfo"}, {"DocumentoEnvioE", ">DocumentoEnvioE"}, {"DocumentoEnvio", ">DocumentoEnvio"},
                    {"DocumentoCarga", ">DocumentoCarga"}, {"DocumentoAnexo", ">DocumentoAnexo"}, {"DocTaxFree", ">DocTaxFree"},
                    {"LinhaDocumento", ">Linhas de documentos"}, {"Cliente", ">CLientes"}, {"Entidade", ">Entidades"},
                    {"MovimentoContaB", ">Tesouraria"}, {"Sessao", ">Caixa"}, {"MolduraDoc", ">Trabalhos"},
                    {"MolduraLin", ">Linhas Trabalhos"}, {"ProdutoLote", ">Lotes"}, {"CCorrente", ">Recibos"}, {"LiquidaCC", ">Liquidações"}};
    for (const T& t : ts) {
        texto(S(t.texto));
        if (const Resultado r = copiador_.OperacaoTabela(S(t.tabela), Z(t.tabela), 1, QString(), chave_); !r) return db::falhaDe(r, etiqueta);
    }
    // The added columns come last, in the order the later inserts supply them. Those inserts have
    // no column list and match by position: "D.*, CodTipoDoc, CodEntidade, CodArmazem" fits
    // ZTmp_Documento only while these three are added in this order.
    const char* const extra[] = {"ALTER TABLE ZTmp_Documento ADD CodTipoDoc VARCHAR(10) NULL ", "ALTER TABLE ZTmp_Documento ADD CodEntidade VARCHAR(20) NULL ",
                                 "ALTER TABLE ZTmp_Documento ADD CodArmazem VARCHAR(14) NULL ", "ALTER TABLE ZTmp_LiquidaCC ADD IdDocumento Integer NULL ",
                                 "ALTER TABLE ZTmp_CCorrente ADD CodEntidade VARCHAR(20) NULL ", "ALTER TABLE ZTmp_MovimentoContaB ADD Origem SmallInt NULL "};
    for (const char* e : extra)
        if (exec(S(e)) < 0) return falhaCn(*AdoCn, etiqueta);
    // ListaAT is not copied from a company table, so it is built here by hand. One left by an
    // earlier export is dropped first, since the CREATE would fail on it.
    if ((AdoCn->TableExists(Z("ListaAT")) && exec(QStringLiteral("DROP TABLE ZTmp_ListaAT")) < 0)
        || exec(QStringLiteral("CREATE TABLE ZTmp_ListaAT (NumSAFT VARCHAR(50), DtCreate VARCHAR(20) )")) < 0)
        return falhaCn(*AdoCn, etiqueta);
    return {};
}

Resultado ClsExportPosto::criarTabelasExportacao(db::Connection& f)
{
    texto(QStringLiteral(">Registo de Exportação"));
    const QString ctr = QString(config::empresa().EmpresaNCtr()).remove(u' ');
    // The row with ID 1 starts with placeholder values and zero counts; fecharExportacao fills in
    // the real ones once the tables have been copied. The statements are chained, so the first
    // failure skips the rest.
    const bool ok = f.Execute(QStringLiteral("CREATE TABLE INFOEXPORT (   ID  INTEGER , DataExport TEXT (10) NULL, Descricao TEXT (50) NULL , "
                                             "Ctr TEXT(20) NULL , Posto TEXT(5) NULL , Numero Integer NULL , Documentos Integer NULL , Movimentos Integer NULL  )")) >= 0
        && f.Execute(QStringLiteral("INSERT INTO INFOEXPORT (ID, DataExport, Descricao, Ctr, Posto, Numero, Documentos, Movimentos) VALUES (1, '1900-01-01', ?, ?, ?, 0, 0, 0)"),
                     {QStringLiteral("Registo de Exportação Alterado"), ctr, parte_}) >= 0
        && f.Execute(QStringLiteral("CREATE TABLE TipoDocumento (   Ordem Integer , Codigo Text(20) NULL  )")) >= 0;
    if (!ok) return falhaCn(f, QStringLiteral("CRIAR TABELA EXPORT:"));
    return {};
}

Resultado ClsExportPosto::limparTabelasApoio()
{
    texto(QStringLiteral("Preparar depósitos de dados..."));
    // The steps that follow add rows to these tables, and several select by what is already in
    // them; rows left over would go out in this file.
    for (const char* t : kFicheiro)
        if (exec(QStringLiteral("DELETE FROM ") + Z(t)) < 0) return falhaCn(*AdoCn, QStringLiteral("LIMPARA TABELAS SQL:"));
    return {};
}

Resultado ClsExportPosto::exportarDocumentos(db::Connection& f)
{
    const QString lim = DV2004RotinasBase::SQLData(limite_);
    for (int i = 0; i < docs_.size(); ++i) {
        const QString codigo = docs_[i];
        // A code that TipoDocumento does not hold is no failure: it is reported with 0 documents
        // and the loop goes on to the next one.
        db::Recordset t = AdoCn->OpenRecordset(QStringLiteral("SELECT IdTipoDoc, DestTipoDoc, TipoStockDoc FROM TipoDocumento WHERE CodTipoDoc = ?"), {codigo});
        if (!t.ok()) return falhaCn(*AdoCn, QStringLiteral("DOCUMENTO DE CLIENTE [") + codigo.toUpper() + QStringLiteral("] :"));
        long long n = 0;
        if (!t.Eof() && (t.Long("DestTipoDoc") == 1 || t.Long("DestTipoDoc") == 0)) {
            // DestTipoDoc decides where the other party is looked up: 1 takes the Cliente table, 0
            // takes Entidade. A type with any other value is skipped with a count of 0.
            const bool cliente = t.Long("DestTipoDoc") == 1;
            const QString ent = cliente ? QStringLiteral("Cliente") : QStringLiteral("Entidade");
            const QString id = QString::number(t.Long("IdTipoDoc"));
            texto(cliente ? QStringLiteral("Clientes, copiar documento [ ") + codigo + u']' : QStringLiteral("Entidades, copiar documento [") + codigo + u']');
            // Takes documents not yet exported, with Facturado above 0 and dated up to the limit.
            // The inner join on the party leaves out a document whose customer or entity is
            // missing, while the left join keeps one without a warehouse, its CodArmazem being
            // null.
            n = exec(QStringLiteral("INSERT INTO ZTmp_Documento SELECT D.*, T.CodTipoDoc, E.CodEntidade, A.CodArmazem FROM Documento AS D "
                                              "INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc INNER JOIN %1 AS E ON D.IdEntidade = E.IdEntidade "
                                              "LEFT JOIN Armazem AS A ON A.IdArmazem = D.IdArmazemRef "
                                              "WHERE D.IdTipoDoc = %2 AND D.ExportDoc = 0 AND D.Facturado > 0 AND D.DataEmiDocumento <= %3")
                                   .arg(ent, id, lim));
            if (n < 0)
                return falhaCn(*AdoCn, (cliente ? QStringLiteral("DOCUMENTO DE CLIENTE [") : QStringLiteral("DOCUMENTO INTERNO [")) + codigo.toUpper()
                                           + QStringLiteral("] :"));
            if (cliente || t.Long("TipoStockDoc") != 4) {
                texto(cliente ? QStringLiteral("Copiar cliente(s) associadas a [") + codigo + u']' : QStringLiteral("Copiar entidade(s) associadas a [") + codigo + u']');
                // The last condition stages a party once even when several document types share
                // it: a customer with both an invoice and a credit note is copied with the first
                // type and passed over with the second. Parties with ExportEntidade already set
                // are not sent again.
                if (exec(QStringLiteral("INSERT INTO ZTmp_%1 SELECT * FROM %1 WHERE ExportEntidade = 0 AND IdEntidade IN "
                                                  "(SELECT IdEntidade FROM ZTmp_Documento WHERE IdTipoDoc = %2) AND IdEntidade NOT IN (SELECT IdEntidade FROM ZTmp_%1)")
                                       .arg(ent, id)) < 0)
                    return falhaCn(*AdoCn, (cliente ? QStringLiteral("COPIAR CLIENTES DO DOC. [") : QStringLiteral("COPIAR ENTIDADES DO DOC. ["))
                                               + codigo.toUpper() + QStringLiteral("] :"));
            }
        }
        texto(QStringLiteral("Exportado(s) ") + QString::number(n) + QStringLiteral(" de [ ") + codigo + u']');
        if (n > 0) {
            // Ordem is the code's place in the configured list, and codes without documents get no
            // row. If the second of three codes had none, the file holds 1 and 3.
            if (f.Execute(QStringLiteral("INSERT INTO TipoDocumento (Ordem, Codigo) VALUES (?, ?)"), {i + 1, codigo}) < 0)
                return falhaCn(f, QStringLiteral("EXPORTAR TODOS: "));
            nDocs_ += int(n);
        }
    }
    // Runs once after the loop, when ZTmp_Documento holds the documents of every type.
    return copiarInfoDocumentos();
}

Resultado ClsExportPosto::copiarInfoDocumentos()
{
    for (const char* t : kLaterais) {
        texto(QStringLiteral("Exportar Informação Documentos:") + S(t));
        // Two of these tables name the document's key IdDoc, the others IdDocumento.
        const QString chave = (qstrcmp(t, "DocumentoSAFT") == 0 || qstrcmp(t, "DocumentoInfo") == 0) ? QStringLiteral("IdDoc") : QStringLiteral("IdDocumento");
        if (exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3 IN (SELECT IdDocumento FROM ZTmp_Documento)").arg(Z(t), S(t), chave)) < 0)
            return falhaCn(*AdoCn, QStringLiteral("EXPORTAR INFORMAÇÃO DE DOCUMENTOS [") + S(t) + QStringLiteral("] :"));
    }
    return {};
}

Resultado ClsExportPosto::copiarRecibos()
{
    const QString lim = DV2004RotinasBase::SQLData(limite_);
    texto(QStringLiteral("Copiar recibo(s) emitido(s)"));
    // Selects customer receipts through the flags of their document type, up to the limit and not
    // yet exported. CodEntidade goes into the column added at the end of ZTmp_CCorrente.
    const long long n = exec(QStringLiteral("INSERT INTO ZTmp_CCorrente SELECT D.*, C.CodEntidade FROM CCorrente AS D "
                                                      "INNER JOIN TipoDocumento AS T ON D.IdTipoDocCC = T.IdTipoDoc INNER JOIN Cliente AS C ON D.IdEntidade = C.IdEntidade "
                                                      "WHERE T.DestTipoDoc = 1 AND T.TipoCCDoc = 2 AND T.TipoDoc = 1 AND T.FazMovTesDoc = 1 AND D.ExportDoc = 0 "
                                                      "AND D.DatEmiDocCC <= ") + lim);
    if (n < 0) return falhaCn(*AdoCn, QStringLiteral("Falha a copiar recibos :"));
    nRecibos_ = int(n);
    texto(QStringLiteral("Liquidação efectuada(s) pelos recibo(s) "));
    // Depends on the receipts being staged just before. The subquery fills the added IdDocumento
    // with the document behind the settled entry, and leaves it null when that entry has none.
    if (exec(QStringLiteral("INSERT INTO ZTmp_LiquidaCC SELECT L.*, (SELECT C.IdDocumento FROM CCorrente AS C WHERE C.IdCC = L.IdCCLiquidado) "
                                      "FROM LiquidaCC AS L WHERE L.IdCCLiquidador IN (SELECT IdCC FROM ZTmp_CCorrente)")) < 0)
        return falhaCn(*AdoCn, QStringLiteral("Falha a copiar liquidações :"));
    texto(QStringLiteral("Copiar cliente(s) associados aos Recibos "));
    // Adds customers who appear on receipts alone; those staged with their documents are excluded,
    // so none is there twice.
    if (exec(QStringLiteral("INSERT INTO ZTmp_Cliente SELECT * FROM Cliente WHERE ExportEntidade = 0 AND IdEntidade IN "
                                      "(SELECT IdEntidade FROM ZTmp_CCorrente) AND IdEntidade NOT IN (SELECT IdEntidade FROM ZTmp_Cliente)")) < 0)
        return falhaCn(*AdoCn, QStringLiteral("Falha a copiar clientes :"));
    return {};
}

Resultado ClsExportPosto::copiarLotes()
{
    // Takes the lots with a negative IdLote. There is no test of date or exported flag and nothing
    // here marks them, so the same lots go into each file while they exist.
    if (exec(QStringLiteral("INSERT INTO ZTmp_ProdutoLote SELECT * FROM ProdutoLote WHERE IdLote < 0")) < 0)
        return falhaCn(*AdoCn, QStringLiteral("EXPORTAR LOTES: "));
    texto(QStringLiteral("Exportar Lotes dos Produtos"));
    return {};
}

Resultado ClsExportPosto::copiarTesouraria()
{
    texto(QStringLiteral("Exportar movimentos de tesouraria..."));
    copiador_.AdoOri = copiador_.AdoDest = AdoCn;
    const QString etiqueta = QStringLiteral("COPIAR TESOURARIA : ");
    // Movements tied to a ledger entry of a staged document or to a staged receipt. The condition
    // reaches the database through the copier and not through exec, so its staging names are
    // qualified here.
    const QString ligados = zt(QStringLiteral("IdMovCC IN (SELECT IdCC FROM CCorrente WHERE IdDocumento IN (SELECT IdDocumento FROM ZTmp_Documento)) "
                                           "OR IdMovCC IN (SELECT IdCC FROM ZTmp_CCorrente)"));
    if (const Resultado r = copiador_.OperacaoTabela(QStringLiteral("MovimentoContaB"), Z("MovimentoContaB"), 2, ligados, chave_); !r)
        return db::falhaDe(r, etiqueta);
    nTes_ = copiador_.NumRegistos;
    texto(QStringLiteral("Actualizar Movimentos Bancários"));
    // A movement of a staged document names that document; one of a receipt keeps its entry.
    const char* const passos[] = {
        "UPDATE ZTmp_MovimentoContaB SET IdMovOld = (SELECT MAX(C.IdDocumento) FROM CCorrente AS C WHERE C.IdCC = ZTmp_MovimentoContaB.IdMovCC "
        "AND C.IdDocumento IN (SELECT IdDocumento FROM ZTmp_Documento)) WHERE IdMovCC IN (SELECT IdCC FROM CCorrente WHERE IdDocumento IN "
        "(SELECT IdDocumento FROM ZTmp_Documento))",
        "UPDATE ZTmp_MovimentoContaB SET IdMovCC = IdMovOld, Origem = 1 WHERE IdMovOld > 0",
        "UPDATE ZTmp_MovimentoContaB SET Origem = 2 WHERE IdMovOld = 0",
        "UPDATE ZTmp_MovimentoContaB SET IdMovOld = 0"};
    // The order matters, with IdMovOld as scratch space. A movement on entry 70 of document 900
    // gets IdMovOld 900, then IdMovCC 900 and Origem 1; one whose IdMovOld is still 0 gets Origem
    // 2. The last step clears the scratch value, and run any earlier it would make the movements
    // of documents look like those of receipts.
    for (const char* p : passos)
        if (exec(S(p)) < 0) return falhaCn(*AdoCn, etiqueta);
    texto(QStringLiteral("Exportar movimentos de bancários..."));
    // Movements without a ledger entry are added after the updates above, so these do not give
    // them an Origem. That is how guardarExportados finds them, the only movements that get an
    // exported mark of their own.
    const QString soltos = QStringLiteral("ControloData <= ") + DV2004RotinasBase::SQLData(limite_) + QStringLiteral(" AND ExportMov = 0 AND IdMovCC = 0");
    if (const Resultado r = copiador_.OperacaoTabela(QStringLiteral("MovimentoContaB"), Z("MovimentoContaB"), 2, soltos, chave_); !r)
        return db::falhaDe(r, etiqueta);
    // Added to the linked movements counted before; the sum goes into the file's INFOEXPORT row
    // and the station's record.
    nTes_ += copiador_.NumRegistos;
    return {};
}

Resultado ClsExportPosto::copiarLinhas()
{
    if (exec(QStringLiteral("INSERT INTO ZTmp_LinhaDocumento SELECT * FROM LinhaDocumento WHERE IdDocumento IN (SELECT IdDocumento FROM ZTmp_Documento)")) < 0)
        return falhaCn(*AdoCn, QStringLiteral("EXPORTAR LINHAS: "));
    texto(QStringLiteral("Exportar Linhas dos Documentos"));
    return {};
}

Resultado ClsExportPosto::copiarTrabalhos()
{
    if (exec(QStringLiteral("INSERT INTO ZTmp_MolduraDoc SELECT * FROM MolduraDoc WHERE IdDocumento IN (SELECT IdDocumento FROM ZTmp_Documento)")) < 0)
        return falhaCn(*AdoCn, QStringLiteral("ERRO COPIAR TRABALHOS:"));
    texto(QStringLiteral("Exportar Trabalhos"));
    // The lines are chosen through the headers staged just above, so the headers have to be copied
    // first.
    if (exec(QStringLiteral("INSERT INTO ZTmp_MolduraLin SELECT * FROM MolduraLin WHERE IdMDoc IN (SELECT IdMDoc FROM ZTmp_MolduraDoc)")) < 0)
        return falhaCn(*AdoCn, QStringLiteral("ERRO COPIAR TRABALHOS:"));
    texto(QStringLiteral("Exportar Linhas dos Trabalhos"));
    return {};
}

Resultado ClsExportPosto::copiarListaAssinados()
{
    texto(QStringLiteral("Exportar lista de documentos assinados"));
    const QString dt = AdoCn->motor().CastTexto(QStringLiteral("InsertDate"));
    // Until ListaDocAT is set, the list holds every numbered document up to the limit; afterwards
    // only those staged in this run. marcar sets it after the first export that commits, so the
    // full list goes out until one has succeeded.
    const QString so = config::configBase().ListaDocAT ? zt(QStringLiteral(" AND IdDocumento IN (SELECT IdDocumento FROM ZTmp_Documento)")) : QString();
    // The date is stored as text cut to 19 characters, the length of "yyyy-MM-dd HH:mm:ss", which
    // fits the 20 of DtCreate. Documents whose SAFT_TxtNo is null or blank are left out.
    const bool ok = exec(QStringLiteral("DELETE FROM ZTmp_ListaAT")) >= 0
        && exec(QStringLiteral("INSERT INTO ZTmp_ListaAT (NumSAFT, DtCreate) SELECT SAFT_TxtNo, SUBSTR(%1, 1, 19) FROM Documento "
                                         "WHERE DataEmiDocumento <= %2 AND LENGTH(TRIM(COALESCE(SAFT_TxtNo, ''))) > 0%3")
                              .arg(dt, DV2004RotinasBase::SQLData(limite_), so)) >= 0;
    if (!ok) return falhaCn(*AdoCn, QStringLiteral("LISTA DE ASSINADOS:"));
    return {};
}

Resultado ClsExportPosto::copiarSessoes()
{
    texto(QStringLiteral("Copiar sessões associadas aos documentos emitido(s)"));
    if (exec(QStringLiteral("INSERT INTO ZTmp_Sessao SELECT * FROM Sessao WHERE IdSessao IN (SELECT IdSessao FROM ZTmp_Documento)")) < 0)
        return falhaCn(*AdoCn, QStringLiteral("Passar sessões :"));
    return {};
}

Resultado ClsExportPosto::passarTabelasFicheiro(db::Connection& f)
{
    texto(QStringLiteral("Copiar dados para o ficheiro de destino..."));
    // The same copier that filled the staging tables is turned round here: it now reads the
    // company's connection and writes to the export file.
    copiador_.AdoOri = AdoCn;
    copiador_.AdoDest = &f;
    copiador_.TipoBDOri = 1;
    copiador_.TipoBDDest = 0;
    // Runs parallel to kFicheiro, entry by entry: index 9 is "LinhaDocumento" and its text
    // ">Linhas de documentos". A null entry shows the table name instead. A table added to
    // kFicheiro needs its entry here at the same place, because the loop runs over kFicheiro's
    // length.
    const char* const textos[] = {">Documentos", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ">Linhas de documentos",
                                  ">Clientes", ">Entidades", ">Tesouraria", ">Lista AT", ">Recibos", ">Liquidações", ">Sessões do caixa",
                                  ">Trabalhos ", ">Linhas de Trabalhos ", ">Lotes"};
    for (size_t i = 0; i < std::size(kFicheiro); ++i) {
        texto(textos[i] ? S(textos[i]) : u'>' + S(kFicheiro[i]));
        if (const Resultado r = copiador_.OperacaoTabela(Z(kFicheiro[i]), S(kFicheiro[i]), 0, QString(), chave_); !r)
            return db::falhaDe(r, QStringLiteral("(ERRO) PASSAR TABELAS DE APOIO: "));
    }
    return {};
}

Resultado ClsExportPosto::fecharExportacao(db::Connection& f)
{
    const QString etiqueta = QStringLiteral("(ERRO) FECHAR EXPORTAÇÃO: ");
    // INFOEXPORT declares Posto as TEXT(5), but SQLite does not enforce declared lengths, so the
    // limit is kept here. The description is likewise cut to its 50 characters below.
    if (posto_.size() > 5) return Resultado::recusada(etiqueta + QStringLiteral("código de posto com mais de 5 caracteres"));
    const QLocale pt(QLocale::Portuguese, QLocale::Portugal);
    const QString desc = (QStringLiteral("Dados EXPORTADOS em ") + pt.toString(limite_, QLocale::ShortFormat) + QStringLiteral(" às ")
                          + pt.toString(QTime::currentTime(), QLocale::ShortFormat)).left(50);
    // One list serves both statements below, so their columns stand in the same order with ID last
    // as a constant. Receipts count as documents: 12 documents and 3 receipts are written as 15.
    const QVariantList v{limite_.toString(QStringLiteral("yyyy-MM-dd")), desc, posto_, numFile_, nDocs_ + nRecibos_, nTes_};
    // The row made by criarTabelasExportacao is updated; the insert runs only if that row is not
    // there.
    long long n = f.Execute(QStringLiteral("UPDATE INFOEXPORT SET DataExport = ?, Descricao = ?, Posto = ?, Numero = ?, Documentos = ?, Movimentos = ? WHERE ID = 1"), v);
    if (n == 0)
        n = f.Execute(QStringLiteral("INSERT INTO INFOEXPORT (DataExport, Descricao, Posto, Numero, Documentos, Movimentos, ID) VALUES (?, ?, ?, ?, ?, ?, 1)"), v);
    if (n < 0) return falhaCn(f, etiqueta);
    return {};
}

Resultado ClsExportPosto::guardarExportados()
{
    // Reads the first column into ids and, when asked, the second into estados. Both are filled in
    // the same pass, so a document and its state share an index.
    const auto le = [&](const char* sql, QList<qint32>& ids, QList<qint32>* estados = nullptr) -> Resultado {
        ids.clear();
        if (estados) estados->clear();
        db::Recordset r = AdoCn->OpenRecordset(zt(S(sql)));
        if (!r.ok()) return falhaCn(*AdoCn, QStringLiteral("(ERRO) LISTA DE EXPORTADOS: "));
        for (; !r.Eof(); r.MoveNext()) {
            ids << qint32(r.Value(0).toLongLong());
            if (estados) *estados << qint32(r.Value(1).toLongLong());
        }
        return {};
    };
    // The sorting lets estagioIntacto compare two readings element by element; without it equal
    // sets could differ by their order alone. These lists, and not a new query on the live tables,
    // decide what is marked as exported.
    if (Resultado r = le("SELECT IdDocumento, Facturado FROM ZTmp_Documento ORDER BY 1", docsFicheiro_, &estadosFicheiro_); !r) return r;
    if (Resultado r = le("SELECT IdCC FROM ZTmp_CCorrente ORDER BY 1", recibosFicheiro_); !r) return r;
    return le("SELECT IdMovBanco FROM ZTmp_MovimentoContaB WHERE Origem IS NULL ORDER BY 1", movsFicheiro_);
}

bool ClsExportPosto::marcaExportados(const QString& prefixo, const QList<qint32>& ids)
{
    // Slices keep the statement under the limit databases put on bound values: 1200 ids run as
    // 500, 500 and 200. An empty list runs no statement and succeeds.
    constexpr int kFatia = 500;
    for (qsizetype i = 0; i < ids.size(); i += kFatia) {
        const QList<qint32> fatia = ids.mid(i, kFatia);
        QVariantList v;
        for (qint32 id : fatia) v << id;
        // Builds the placeholders in place: three ids give five commas, then positions 0, 2 and 4
        // become "?", which makes "?,?,?". The slice is never empty here, so the length is at
        // least 1.
        QString marcas(fatia.size() * 2 - 1, u',');
        for (qsizetype k = 0; k < fatia.size(); ++k) marcas[k * 2] = u'?';
        if (AdoCn->Execute(prefixo + u'(' + marcas + u')', v) < 0) return false;
    }
    return true;
}

Resultado ClsExportPosto::CompactarBaseDados(const QString& caminho)
{
    texto(QStringLiteral("Compactar Ficheiro dados (") + caminho + u')');
    // A new connection, because the one that wrote the tables has been closed. VACUUM rewrites the
    // database without its free pages.
    db::Connection f;
    if (!f.Open(QStringLiteral("Provider=SQLite;Data Source=") + caminho) || f.Execute(QStringLiteral("VACUUM")) < 0)
        return falhaCn(f, QStringLiteral("Falha ao compactar dados:"));
    // A file whole in itself: no journal beside it inside the archive.
    f.Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    f.Close();
    return {};
}

Resultado ClsExportPosto::criarZip()
{
    texto(QStringLiteral("Criar Ficheiro ZIP (") + zip_ + u')');
    const QString etiqueta = QStringLiteral("Erro ao criar Ficheiro ZIP:");
    // Made in a private folder and put in place whole: the earlier export stays until then,
    // and a run killed half-way leaves nothing beside it.
    QTemporaryDir privada;
    const QString feito = privada.filePath(QFileInfo(zip_).fileName());
    int erro = 0;
    zip_t* z = privada.isValid() ? zip_open(QFile::encodeName(feito).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro) : nullptr;
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, erro);
        const QString porque = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return exchange::falhaDoPar(etiqueta, porque);
    }
    // Covers the file from its start to its end. libzip reads it when the archive is closed, so
    // the database has to stay closed and in place until zip_close returns, and errors in reading
    // or writing can first show there.
    zip_source_t* s = zip_source_file(z, QFile::encodeName(mdb_).constData(), 0, -1);
    if (!s || zip_file_add(z, QFileInfo(mdb_).fileName().toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0 || zip_close(z) < 0) {
        if (s) zip_source_free(s);
        zip_error_t* ze = zip_get_error(z);
        const int e = zip_error_system_type(ze) == ZIP_ET_SYS ? zip_error_code_system(ze) : 0;
        const QString porque = platform::comCausa(platform::causaSistema(e), QString::fromLocal8Bit(zip_strerror(z)));
        zip_discard(z);
        return exchange::falhaDoPar(etiqueta, porque);
    }
    QString porque;
    if (!platform::copyFile(feito, zip_, &porque)) return exchange::falhaDoPar(etiqueta, porque);
    return {};
}

platform::ResultadoDe<bool> ClsExportPosto::preparar(db::Connection& f, const QString& posto, const QDate& limite, const QString& dirDados,
                                                     const QString& dirZip)
{
    // The company's write lock is held for the staging copy only (on SQLite it keeps every
    // other sale point of the file from selling): the file, its compaction and its archive
    // are made from the staged rows afterwards, and the marks go in a short unit of their own.
    db::Transaccao t(*AdoCn);
    parte_ = ParteDoPosto(posto);
    posto_ = posto;
    if (!t.ok()) return falhaCn(*AdoCn, QStringLiteral("ERRO EM NÚMERO DO FICHEIRO:"));
    // Comes before the paths are built, since both file names carry the new number. A station that
    // is unknown or inactive ends the run here.
    if (Resultado r = lerNumero(); !r) return r;
    const QString base = NomeBase(posto, numFile_);
    mdb_ = dirDados + u'/' + base + QStringLiteral(".mdb");
    zip_ = dirZip + u'/' + base + QStringLiteral(".zip");
    // The installation names the export file's connection in PostoDV.txt; without it no file
    // is made. The file itself is always written as SQLite.
    if (!DV2004RotinasBase::LerFicheiroLigacao(QStringLiteral("POSTOFACT"), QString(), Pasta)) {
        const Resultado r = Resultado::recusada(QStringLiteral("Ficheiro PostoDV.txt não existe ou não tem ODBC definido"));
        texto(r.texto());
        return r;
    }
    // A run that failed earlier did not use up its number, so a file of this name may be left
    // over; it has to go before a new one is created under it.
    if (Resultado r = EliminarFile(mdb_); !r) return r;
    if (!f.Open(QStringLiteral("Provider=SQLite;Data Source=") + mdb_)) return falhaCn(f, QStringLiteral("FALHA AO CRIAR FICHEIRO DE DADOS:"));
    limite_ = limite;
    nDocs_ = nTes_ = nRecibos_ = 0;
    if (OnBeginWork) OnBeginWork(110);
    copiador_.Cancelar = Cancelar;
    using Passo = Resultado (ClsExportPosto::*)();
    // Calls the given methods in order and stops at the first that fails, returning its result.
    // segue can stand in the list like any other step.
    const auto corre = [this](std::initializer_list<Passo> passos) -> Resultado {
        for (Passo p : passos)
            if (Resultado r = (this->*p)(); !r) return r;
        return {};
    };
    if (Resultado r = criarTabelasApoio(); !r) return r;
    if (Resultado r = segue(); !r) return r;
    if (Resultado r = criarTabelasExportacao(f); !r) return r;
    if (Resultado r = corre({&ClsExportPosto::limparTabelasApoio, &ClsExportPosto::segue}); !r) return r;
    if (Resultado r = exportarDocumentos(f); !r) return r;
    // The order follows what each step reads: receipts add customers to those staged with
    // documents, and the treasury needs both the documents and the receipts in place.
    if (Resultado r = corre({&ClsExportPosto::segue, &ClsExportPosto::copiarRecibos, &ClsExportPosto::copiarLotes, &ClsExportPosto::segue,
                             &ClsExportPosto::copiarTesouraria, &ClsExportPosto::segue});
        !r)
        return r;
    // Movements or lots alone make no file: with 0 documents and 0 receipts the answer is false,
    // which is no failure, even when nTes_ is above 0.
    if (nDocs_ == 0 && nRecibos_ == 0) {
        texto(SemMovimentos());
        return false; // nothing staged stays: the unit is left without its commit
    }
    // These steps select by the staged documents, which are complete now. guardarExportados comes
    // last, just before the commit, to note what this run staged.
    if (Resultado r = corre({&ClsExportPosto::copiarLinhas, &ClsExportPosto::copiarTrabalhos, &ClsExportPosto::segue,
                             &ClsExportPosto::copiarListaAssinados, &ClsExportPosto::copiarSessoes, &ClsExportPosto::segue,
                             &ClsExportPosto::guardarExportados});
        !r)
        return r;
    if (!t.Commit()) return falhaCn(*AdoCn, QStringLiteral("(ERRO) PREPARAR EXPORTAÇÃO: "));
    return true;
}

Resultado ClsExportPosto::gerarFicheiro(db::Connection& f)
{
    // The order is needed: the rows are copied and counted, INFOEXPORT is completed, and f is
    // closed before CompactarBaseDados opens the file again and the archive is made. The last
    // segue lets a stop during zipping still prevent the marks; ExecutaExportacao then deletes the
    // archive.
    if (Resultado r = passarTabelasFicheiro(f); !r) return r;
    if (Resultado r = ficheiroCompleto(f); !r) return r;
    if (Resultado r = segue(); !r) return r;
    if (Resultado r = fecharExportacao(f); !r) return r;
    f.Close();
    if (Resultado r = CompactarBaseDados(mdb_); !r) return r;
    if (Resultado r = criarZip(); !r) return r;
    return segue();
}

Resultado ClsExportPosto::marcar()
{
    db::Transaccao t(*AdoCn);
    if (!t.ok()) return falhaCn(*AdoCn, QStringLiteral("ERRO MARCAR FICHEIRO:"));
    // Checked inside the same unit as the marks and before any of them, so a changed staging area
    // ends the run with nothing flagged.
    if (Resultado r = estagioIntacto(); !r) return r;
    if (Resultado r = marcarFicheiroPosto(); !r) return r;
    if (!t.Commit()) return falhaCn(*AdoCn, QStringLiteral("(ERRO) FECHAR EXPORTAÇÃO: "));
    // The setting in memory changes after the commit, so it does not run ahead of the EX_AT row
    // when the unit fails.
    if (marcouListaAT_) config::configBase().ListaDocAT = true;
    return {};
}

platform::ResultadoDe<bool> ClsExportPosto::ExecutaExportacao(const QString& posto, const QDate& limite, const QString& dirDados, const QString& dirZip)
{
    if (docs_.isEmpty()) return Resultado::recusada(QStringLiteral("Não estão definidos documentos a exportar"));
    // Reset for each run, since the object may export more than once.
    marcouListaAT_ = false;
    db::Connection f;
    f.CriaFicheiro = true;
    platform::ResultadoDe<bool> r = preparar(f, posto, limite, dirDados, dirZip);
    // There are three outcomes: a failure, false for nothing to export, and true. Only true goes
    // on to build the file, and only a finished archive goes on to be marked.
    if (r && *r) {
        if (Resultado g = gerarFicheiro(f); !g) r = g;
        else if (Resultado m = marcar(); !m) r = m;
    }
    // The marks' commit left unanswered may have stored the file's row: its archive, whole,
    // stays for the upload (never sent without that row; replaced by the next run otherwise).
    const bool talvezMarcado = r.resultado().tipo() == Falha::Incerta;
    // The operator's stop is told as such, whatever step it cut short.
    if (!r && !talvezMarcado && Cancelar && Cancelar()) r = cancelada();
    f.Close();
    if (!(r && *r) && !talvezMarcado && !zip_.isEmpty()) QFile::remove(zip_); // a file that is not whole is never sent
    if (OnStopWork) OnStopWork(true);
    return r;
}

Resultado ClsExportPosto::ficheiroCompleto(db::Connection& f)
{
    // Read outside the company's unit, a failed read is not told by a failed unit: the file
    // must hold every staged row, counted on both sides.
    for (const char* t : kFicheiro) {
        const QVariant a = AdoCn->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Z(t));
        if (!a.isValid()) return falhaCn(*AdoCn, QStringLiteral("(ERRO) PASSAR TABELAS DE APOIO: o ficheiro não recebeu todas as linhas de %1 (").arg(S(t)), QStringLiteral(")"));
        const QVariant b = f.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + S(t));
        if (!b.isValid()) return falhaCn(f, QStringLiteral("(ERRO) PASSAR TABELAS DE APOIO: o ficheiro não recebeu todas as linhas de %1 (").arg(S(t)), QStringLiteral(")"));
        // The message gives the file's count first and the staged count second: "3 de 5" means
        // that two rows did not arrive.
        if (a.toLongLong() != b.toLongLong())
            return Resultado::falha(Falha::Motor, QStringLiteral("(ERRO) PASSAR TABELAS DE APOIO: o ficheiro não recebeu todas as linhas de %1 (%2)")
                                                      .arg(S(t), QStringLiteral("%1 de %2").arg(b.toLongLong()).arg(a.toLongLong())));
    }
    return {};
}

Resultado ClsExportPosto::estagioIntacto()
{
    // Another export (of another station) staging its own rows meanwhile would leave this
    // file's documents no longer the staged ones: nothing is marked, the run is repeated.
    const QList<qint32> docs = docsFicheiro_, recibos = recibosFicheiro_, movs = movsFicheiro_;
    // Overwrites the id lists of the members, which is why they were copied first. When the
    // comparison holds, the members have the same ids as before and marcarFicheiroPosto can use
    // them.
    if (Resultado r = guardarExportados(); !r) return r;
    if (docsFicheiro_ == docs && recibosFicheiro_ == recibos && movsFicheiro_ == movs) return {};
    return Resultado::falha(Falha::Conflito, QStringLiteral("Outra exportação preparou os seus dados durante esta: nada foi marcado; repita a exportação."));
}

Resultado ClsExportPosto::marcarFicheiroPosto()
{
    const db::cls2004MotorSQL& m = AdoCn->motor();
    const QString user = SQLTexto(users::userFact().CODIGO);
    const QString lim = DV2004RotinasBase::SQLData(limite_);
    const QString etiqueta = QStringLiteral("ERRO MARCAR FICHEIRO:");
    // A document whose state changed since it was staged goes again in the next file: each is
    // marked only in the state the file holds.
    std::map<qint32, QList<qint32>> porEstado;
    // Groups the ids by their staged state, so one prefix serves a whole group: documents 10, 11
    // and 12 in states 1, 2 and 1 give state 1 with 10 and 12, and state 2 with 11.
    for (qsizetype i = 0; i < docsFicheiro_.size(); ++i) porEstado[estadosFicheiro_.value(i)] << docsFicheiro_[i];
    bool ok = true;
    // A document whose Facturado has moved on does not match its group's condition and keeps
    // ExportDoc 0. That is not an error, as only a failed statement ends the loop.
    for (auto it = porEstado.begin(); ok && it != porEstado.end(); ++it)
        ok = marcaExportados(QStringLiteral("UPDATE Documento SET ExportDoc = 1 WHERE Facturado = %1 AND IdDocumento IN ").arg(it->first), it->second);
    // Receipts are marked by id alone; movements must also still be unexported and without a
    // ledger entry. As above, rows that no longer match are passed over without a failure.
    ok = ok
        && marcaExportados(QStringLiteral("UPDATE CCorrente SET ExportDoc = 1 WHERE IdCC IN "), recibosFicheiro_)
        && marcaExportados(QStringLiteral("UPDATE MovimentoContaB SET ExportMov = 1 WHERE ExportMov = 0 AND IdMovCC = 0 AND IdMovBanco IN "), movsFicheiro_);
    if (!ok) return falhaCn(*AdoCn, etiqueta);
    // Only while the station still holds the number this file was made under.
    long long n = AdoCn->Execute(
        QStringLiteral("UPDATE Posto SET LastNumPosto = %1, LastDataPosto = %2, LastHoraPosto = %3, LastDadosPosto = %4, ControloData = %2, ControloUser = %5, "
                       "LastNDocsPosto = %6, LastNMovsPosto = %7 WHERE CodPosto = ? AND TipoPosto = 0 AND ActivoPosto = 1 AND LastNumPosto = %8")
            .arg(numFile_).arg(m.DataServidorTexto(), m.HoraServidorTexto(), lim, user).arg(nDocs_).arg(nTes_).arg(n_),
        {parte_});
    if (n < 0) return falhaCn(*AdoCn, etiqueta);
    // Of two runs that both read 41, the first sets the station to 42 and the second finds no row
    // still at 41. Leaving here without a commit also undoes the exported flags set above.
    if (n == 0) return Resultado::falha(Falha::Conflito, QStringLiteral("Registo do posto não encontrado/inválido"));
    // The file waits in the send folder as not sent (ProcFilePosto 0) until its upload.
    n = AdoCn->Execute(
        QStringLiteral("INSERT INTO PostoFile (IdPosto, NumFilePosto, DadosFilePosto, DataFilePosto, HoraFilePosto, NDocsFilePosto, NMovsFilePosto, "
                       "Registo, ControloUser, ControloData, ProcFilePosto) "
                       "SELECT IdPosto, LastNumPosto, LastDadosPosto, LastDataPosto, LastHoraPosto, LastNDocsPosto, LastNMovsPosto, ControloData, "
                       "ControloUser, ControloData, 0 FROM Posto "
                       "WHERE CodPosto = ? AND TipoPosto = 0 AND ActivoPosto = 1 AND LastNumPosto = %1").arg(numFile_),
        {parte_});
    if (n < 0) return falhaCn(*AdoCn, etiqueta);
    // The insert copies the values just written to the station's row, so it has to follow that
    // update; it finds no row unless the station now stands at this file's number.
    if (n == 0) return Resultado::falha(Falha::Conflito, QStringLiteral("Não foi possível inserir o registo para este ficheiro"));
    if (!config::configBase().ListaDocAT) {
        // The old setting is deleted before the new one is inserted, so a single EX_AT row
        // remains. It belongs to the same unit as the marks.
        ok = AdoCn->Execute(QStringLiteral("DELETE FROM ConfigParam WHERE FieldCFG = 'EX_AT'")) >= 0
            && AdoCn->Execute(QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES ('EX_AT', '1', %1, %2)")
                                  .arg(m.DataServidorTexto(), user)) >= 0;
        if (!ok) return falhaCn(*AdoCn, etiqueta);
        // Only noted here; marcar changes the setting in memory once the commit has succeeded.
        marcouListaAT_ = true;
    }
    return {};
}
