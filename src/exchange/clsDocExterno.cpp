/*
 * Imports orders and stock documents from an outside system's tables as documents of this program.
 * The batch and one-at-a-time calls pick pending rows and pass each number to importaUma or
 * importaDocumento, which runs the import in one transaction and writes a failure on the outside
 * row after the rollback. Inside, the row is claimed, its header and lines fill mAutoDoc, the
 * document is saved, and the row receives its ID. mNossoNumero, mAutoDoc and mJaImportada carry
 * the current import between steps, so an object handles one import at a time. setAdoCn must come
 * first.
 */
#include "exchange/clsDocExterno.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Insercao.h"
#include "db/Recordset.h"
#include "db/RotinasEstrutura.h"
#include "db/RotinasSQL.h"
#include "documents/CalculoValores.h"
#include "platform/Currency.h"
#include "posting/ClsAutoDoc.h"
#include "posting/cls06Regra.h"
#include "db/BaseApoio.h"
#include "users/cls2004UserFact.h"
#include "base/RotinasFicheiros.h"
#include "documents/Cls2004Numeracao.h"
#include "exchange/clsVarqGere.h"
#include "fiscal/PortaFiscal.h"
#include "db/TipoFalha.h"
#include "posting/FalhaDocumento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

using db::valorTexto;
using db::valorTextoMax;
using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;
using db::falhaDe;

namespace {


// Column values pass through here as trimmed text, so padding in the outside tables does not reach
// comparisons, references or stored fields.
QString texto(const db::Recordset& rs, const char* coluna) { return rs.Text(QLatin1String(coluna)).trimmed(); }

// Amounts go from text straight to Currency, without a floating-point step that could shift a
// decimal.
Currency moeda(const db::Recordset& rs, const char* coluna) { return DV2004RotinasBase::TextoParaMoeda(texto(rs, coluna)); }

// Whole numbers are read through the same money parser and then rounded, halves away from zero:
// 2.5 gives 3.
qint64 inteiro(const QString& t) { return std::llround(DV2004RotinasBase::TextoParaMoeda(t).toDouble()); }

// The leading digits of a text as a number (0 without any), as the classic Val read it.
qint32 valorInicial(const QString& t)
{
    // Blanks may come before the digits, and reading stops at the first other character: " 123/4"
    // gives 123. At most nine digits are kept, since 999999999 still fits a 32-bit integer while
    // ten digits might not.
    static const QRegularExpression digitos(QStringLiteral("^\\s*([0-9]+)"));
    const QRegularExpressionMatch m = digitos.match(t);
    return m.hasMatch() ? qint32(m.captured(1).left(9).toLongLong()) : 0;
}

const QString kFalhaIntegra = QStringLiteral("Falha ao actualizar a tabela IntegraEncomenda... ");

} // namespace

clsDocExterno::clsDocExterno() : mRegras(std::make_unique<cls06Regra>()) {}

// Defined here, where the owned classes are complete types, because unique_ptr needs the full type
// to delete its object.
clsDocExterno::~clsDocExterno() = default;

// Call it before an import and outside a transaction. A null connection is stored and passed on to
// the rules, and nothing else is read.
void clsDocExterno::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    mRegras->setAdoCn(cn);
    if (!cn) return;
    mTamRefProduto = DV2004RotinasBase::TamanhoCampo(QStringLiteral("RefProduto"), QStringLiteral("Produto"), *cn);
    const platform::ResultadoDe<bool> regras = mRegras->LoadRegrasTabela(0);
    // The setter returns nothing, so a failure to load the rules is kept in mRegrasLidas instead
    // of being lost.
    mRegrasLidas = regras ? platform::Resultado() : regras.resultado();
    // Attaches the support database now: SQLite attaches no file inside a transaction.
    try {
        (void)tabela(QStringLiteral("IntegraEncomenda"));
    } catch (const std::exception&) {
        // A bad name is told by the first statement that needs it.
    }
}

// Gives the name under which a support table is written in SQL, built from the configured support
// database. Without a connection it throws, so callers use it where an exception is turned into a
// result.
QString clsDocExterno::tabela(const QString& nome) const
{
    if (!adoCn_) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
    return BaseApoio::Tabela(*adoCn_, config::configBase().BDApoio, nome);
}

// --- one order -------------------------------------------------------------------------------

Resultado clsDocExterno::ImportarEncKOLT(const QString& sNumero)
{
    // Kept for the later steps, which find the outside row and its lines again by this number.
    mNossoNumero = sNumero;
    // The order number holds both the document type and its number: "ENC00123" gives type "ENC"
    // and number 123. A number without digits after the third character gives 0.
    mCodTipoDoc = sNumero.left(3);
    mNumDocumento = valorInicial(sNumero.mid(3));
    // Counts the stages of the header read so that the error text tells how far it got: 0 finding
    // the order, 1 checking that it is free, 2 copying its fields.
    int passo = 0;
    QString codCliente;
    QDate emissao, carga;
    try {
        db::Connection& cn = *adoCn_;
        // The claim comes before the SELECT so that the row is read after this transaction has
        // written to it. Its answer is not judged until the row is known to exist, because a
        // missing order also leaves nothing to claim.
        const bool tomada = reclama(QStringLiteral("IntegraEncomenda"), QStringLiteral("NossoNumero"), QStringLiteral("ID"));
        const db::Recordset e = cn.Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("IntegraEncomenda")) + QStringLiteral(" WHERE NossoNumero = ?"),
                                         {valorTexto(sNumero)});
        if (e.isEmpty()) return Resultado::recusada(QStringLiteral("Encomenda nº ") + sNumero + QStringLiteral(" não existe..."));
        passo = 1;
        // Either sign is enough: the claim changed no row, or the row already holds a document ID.
        // Setting mJaImportada keeps importaUma from writing this refusal over the other import's
        // outcome.
        if (!tomada || inteiro(texto(e, "ID")) > 0) {
            mJaImportada = true;
            return Resultado::recusada(QStringLiteral("Encomenda Nº ") + sNumero + QStringLiteral(" já foi importada..."));
        }
        passo = 2;
        mClienteFinal = texto(e, "ClienteFinal");
        // A fresh object for each order, so that no line or header value of the previous one is
        // carried over.
        mAutoDoc = std::make_unique<ClsAutoDoc>();
        mAutoDoc->setAdoCn(adoCn_);
        codCliente = texto(e, "CodigoCliente");
        mAutoDoc->RefExterna = texto(e, "EncCliente");
        mAutoDoc->RefInterna = texto(e, "SemanaEntregaEncomenda");
        // Ten characters hold the date part; a time after it is cut off before parsing.
        emissao = DV2004RotinasBase::TextoParaData(texto(e, "DataEmissao").left(10)).date();
        carga = DV2004RotinasBase::TextoParaData(texto(e, "DataExpedicao").left(10)).date();
        // The unloading address is cut to fixed lengths before it is handed over, so a long
        // outside value is shortened instead of passed whole.
        mAutoDoc->RecebeDadosDescarga(texto(e, "MoradaDescarga").left(100), texto(e, "CPostalDescarga").left(20),
                                      texto(e, "localidadePostaldescarga").left(50), texto(e, "PaisDescarga").left(2),
                                      texto(e, "NotasDescarga").left(50));
        passo = 3;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("LER ENCOMENDA: ( %1) :").arg(passo));
    }
    // The lines must be in mAutoDoc before the document is saved, and the saved document's ID is
    // needed by RegistarDocExterno. A failure at one step returns at once, and importaUma then
    // does not commit.
    if (Resultado r = LerLinhasEncomenda(); !r) return r;
    bool doCarga = true;
    // The document is saved under the type and number taken from the outside order number.
    if (Resultado r = mAutoDoc->GravarDocImportadoNumero(emissao, carga, mCodTipoDoc, mNumDocumento, codCliente, doCarga); !r) return r;
    return RegistarDocExterno();
}

// Finds a product by its reference. An unknown one gives ID 0 and a zero VAT rate, which the
// caller refuses; a failed query throws, so it is not mistaken for an unknown product.
qint32 clsDocExterno::LerProdutoRef(const QString& referencia, Currency& taxa)
{
    const db::Recordset rs =
        adoCn_->Query(QStringLiteral("SELECT IdProduto, TIvaProduto FROM Produto WHERE RefProduto = ?"), {valorTexto(referencia)});
    if (rs.isEmpty()) {
        taxa = Currency();
        return 0;
    }
    taxa = moeda(rs, "TIvaProduto");
    return qint32(inteiro(texto(rs, "IdProduto")));
}

// Turns the order's joined rows into document lines. The join repeats an order line once for each
// of its descriptive texts, so the first row of a line becomes the product line and the following
// ones become text lines.
Resultado clsDocExterno::LerLinhasEncomenda()
{
    try {
        ClsAutoDoc& a = *mAutoDoc;
        a.LimpaLinhas();
        // The sort order is part of the method: the loop tells a new order line by comparing it
        // with the previous row, so the texts of one line must be adjacent and in ORDEM order.
        const db::Recordset rs = adoCn_->Query(
            QStringLiteral("SELECT L.NUMSEQ, L.NUMERO, L.QUANTIDADE, L.REFPRODUTO, L.UNIDADE, L.PRECO, L.NORDEM, T.ORDEM, T.DESCRICAO, "
                           "L.Posicao, L.Desconto1, L.Desconto2 FROM ")
                + tabela(QStringLiteral("EncomendasClientesKOLT")) + QStringLiteral(" AS L INNER JOIN ")
                + tabela(QStringLiteral("DescritivosEncCliente"))
                + QStringLiteral(" AS T ON L.NumSeq = T.NumSeq WHERE L.NUMERO = ? ORDER BY L.NUMERO, L.NORDEM, L.NUMSEQ, T.ORDEM"),
            {valorTexto(mNossoNumero)});
        // Start values below the outside numbering, so that the first row counts as a new line.
        qint64 seqAnterior = -1, ordemAnterior = -1;
        int linha = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            // Line numbers are a 16-bit count in the document.
            if (linha >= 32767) throw db::DbError(6, QStringLiteral("Overflow"));
            ++linha;
            const qint64 seq = inteiro(texto(r, "NUMSEQ"));
            const qint64 ordem = inteiro(texto(r, "NORDEM"));
            ClsAutoDoc::DadosLinha d;
            d.DescProduto = texto(r, "DESCRICAO").left(50);
            d.IdArmazem = 4;
            if (seq == seqAnterior && ordem == ordemAnterior) {
                a.InserirLinha(linha, d);
            } else {
                const QString ref = texto(r, "REFPRODUTO");
                Currency taxa;
                const qint32 id = LerProdutoRef(ref, taxa);
                // One unknown product refuses the whole order, so no document is made with part of
                // its lines.
                if (id < 1) return Resultado::recusada(QStringLiteral("Produto ") + ref + QStringLiteral(" não existe..."));
                d.IdProduto = id;
                d.RefProduto = ref;
                d.qt = moeda(r, "QUANTIDADE");
                d.Pvp = moeda(r, "PRECO");
                d.TxIva = taxa;
                // Gross value before discounts: 3 units at 12.50 give 37.50. The two discounts are
                // passed on separately below.
                d.Iliquido = d.Pvp * d.qt;
                d.Unidade = texto(r, "UNIDADE").left(30);
                d.Observacoes = texto(r, "Posicao").left(50);
                // The outside line number travels with the product line, so that the document line
                // can later be tied to its origin.
                d.LinhaOriID = qint32(seq);
                d.Desconto1 = moeda(r, "Desconto1");
                d.Desconto2 = moeda(r, "Desconto2");
                a.InserirLinha(linha, d);
            }
            seqAnterior = seq;
            ordemAnterior = ordem;
        }
        return {};
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("LER LINHAS:"));
    }
}

// Ties the saved document to the outside order: extra customer data, the external document row,
// the link back from Documento and the line pairs. It runs in the transaction opened by
// importaUma, so a failure here undoes the document too.
Resultado clsDocExterno::RegistarDocExterno()
{
    try {
        db::Connection& cn = *adoCn_;
        const qint32 id = mAutoDoc->DocID;
        const QString user = valorTexto(users::userFact().CODIGO);
        // A single-row insert has to report exactly one row; another count stops the import.
        if (cn.Exec(QStringLiteral("INSERT INTO U_Documento (IdDocumento, NomeSubCli) VALUES (?, ?)"), {id, valorTextoMax(mClienteFinal, 50)})
            != 1)
            return Resultado::falha(Falha::Motor, QStringLiteral("Falha ao inserir registo na tabela u_documento..."));
        // SQL text for the server's clock, not a value, so it is placed into the statements and
        // not bound as a parameter. Times then come from the server and not from the station.
        const QString agora = cn.motor().DataHoraServidorTexto();
        if (cn.Exec(QStringLiteral("INSERT INTO DocExterno (IdDocumento, NumDocExt, ControloUser, Registo) VALUES (?, ?, ?, %1)").arg(agora),
                    {id, valorTexto(mNossoNumero), user})
            != 1)
            return Resultado::falha(Falha::Motor, QStringLiteral("Falha ao inserir registo do documento externo..."));
        // The external row's key is made by the database, so it is read back by document. MAX
        // takes the newest one if the document has several.
        if (cn.Exec(QStringLiteral("UPDATE Documento SET IdOriDocumento = (SELECT MAX(E.IdDocExt) FROM DocExterno AS E "
                                       "WHERE E.IdDocumento = Documento.IdDocumento) WHERE IdDocumento = ?"),
                    {id})
            != 1)
            return Resultado::falha(Falha::Motor, QStringLiteral("Falha ao registar a origem do documento externo..."));
        // Pairs document lines with outside lines through IdLinOrigem. The condition on IdProduto
        // leaves out lines without a product, which have no outside line of their own.
        cn.Exec(QStringLiteral("INSERT INTO DocExternoLin (IdDocumento, IdLinhaDoc, NumDocExt, NumLinExt, Registo, ControloUser) "
                                   "SELECT IdDocumento, IdLinhaDoc, ?, IdLinOrigem, %1, ? FROM LinhaDocumento WHERE IdDocumento = ? AND IdProduto > 0")
                        .arg(agora),
                {valorTexto(mNossoNumero), user, id});
        // Must follow the insert above, which reads IdLinOrigem; clearing it first would store
        // zeros as the outside line numbers.
        cn.Exec(QStringLiteral("UPDATE LinhaDocumento SET IdLinOrigem = 0 WHERE IdDocumento = ?"), {id});
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("AJUSTE FINAIS:"));
    }
    return RegistoFinal();
}

// Marks the order imported by storing the document's ID on its row. It is the last write of the
// transaction, so the mark and the document are committed together.
Resultado clsDocExterno::RegistoFinal()
{
    try {
        // The condition on ID repeats the check made at the claim, so an ID stored by another
        // import is not overwritten.
        const long long n = adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("IntegraEncomenda"))
                                                 + QStringLiteral(" SET Estado = 1, Obs = '', ID = ? WHERE NossoNumero = ? AND COALESCE(ID, 0) = 0"),
                                    {mAutoDoc ? mAutoDoc->DocID : 0, valorTexto(mNossoNumero)});
        // None when another station marked the row meanwhile.
        if (n == 1) return {};
        return Resultado::falha(Falha::Conflito, kFalhaIntegra);
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("REGISTO FINAL:"));
    }
}

// Stores the reason of a failed import, cut to 50 characters, with Estado -1. That value takes the
// order out of the batch selection, which asks for 0. A row that has received an ID in the
// meantime is left alone.
Resultado clsDocExterno::RegistoErroImportacao(const QString& myMsg)
{
    try {
        const long long n = adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("IntegraEncomenda"))
                                                 + QStringLiteral(" SET Estado = -1, Obs = ? WHERE NossoNumero = ? AND COALESCE(ID, 0) = 0"),
                                    {valorTextoMax(myMsg, 50), valorTexto(mNossoNumero)});
        if (n == 1) return {};
        return Resultado::falha(Falha::Conflito, kFalhaIntegra);
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("REGISTO ERRO:"));
    }
}

// --- annulment -------------------------------------------------------------------------------

Resultado clsDocExterno::AnularImportacao(qint32 IdDocumento)
{
    try {
        db::Connection& cn = *adoCn_;
        // The order is found by the document ID stored on it. Clearing the ID frees the row, while
        // Estado -2 keeps it out of the batch selection, which takes only 0.
        const long long n = cn.Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("IntegraEncomenda"))
                                            + QStringLiteral(" SET Estado = -2, Obs = ?, ID = 0 WHERE ID = ?"),
                                    {QStringLiteral("ANULADA A IMPORTAÇÃO"), IdDocumento});
        // No row: the import was annulled already, or its row is gone.
        if (n != 1) return Resultado::recusada(kFalhaIntegra);
        cn.Exec(QStringLiteral("DELETE FROM DocExterno WHERE IdDocumento = ?"), {IdDocumento});
        cn.Exec(QStringLiteral("DELETE FROM DocExternoLin WHERE IdDocumento = ?"), {IdDocumento});
        return {};
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("REGISTO FINAL:"));
    }
}

// --- batch and one at a time -----------------------------------------------------------------

namespace {

// What an announcement adds when the write of its outcome on the outside row failed: the
// outside system does not know.
QString naoRegistado(const Resultado& registo)
{
    // Empty when the write succeeded, so the announcement can append it without a test.
    return registo ? QString() : QStringLiteral(" (não ficou registado no sistema externo: ") + fiscal::mensagem(registo) + u')';
}

// The failure of one import as its announcement tells it (an engine's words kept in brackets,
// for the log).
QString aviso(const Resultado& r, const Resultado& registo) { return fiscal::mensagem(r) + naoRegistado(registo); }

} // namespace

// Runs one order from transaction to announcement. The result returned is that of the import; a
// failure to write the outcome on the outside row shows only in the announced text.
Resultado clsDocExterno::importaUma(const QString& numero)
{
    db::Connection& cn = *adoCn_;
    Resultado r;
    {
        // The inner block sets the transaction's life: leaving it without a commit undoes the
        // import. If the transaction cannot start, the exception goes to the calling method and
        // ends its run.
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        r = ImportarEncKOLT(numero);
        // A commit that fails turns a good import into a failure, so it is announced and recorded
        // as one.
        if (r && !t.Commit()) r = cn.ultimaFalha();
    }
    QString m;
    if (r) {
        m = QStringLiteral("Encomenda Nº") + numero + QStringLiteral(" Importada com sucesso...");
    } else {
        // Rolled back: the failure goes on the outside row outside any transaction, unless the
        // row is another import's.
        const Resultado registo = mJaImportada ? Resultado() : RegistoErroImportacao(fiscal::mensagem(r));
        m = QStringLiteral("Erro na Encomenda Nº ") + numero + QStringLiteral(" - ") + aviso(r, registo);
    }
    if (OnImportEnc) OnImportEnc(m);
    return r;
}

// Imports the pending orders one after another, each in its own transaction. Individual failures
// do not change the returned result, which tells only whether the run itself could be carried out.
Resultado clsDocExterno::ImportarGrupoEncomendas()
{
    int passo = 0;
    try {
        const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("IntegraEncomenda"))
                                               + QStringLiteral(" AS E WHERE COALESCE(E.ID, 0) = 0 AND COALESCE(E.Estado, 0) = 0"));
        if (rs.isEmpty()) {
            QString m = QStringLiteral("Não existem encomendas para importar");
            if (OnImportEnc) OnImportEnc(m);
            return {};
        }
        passo = 1;
        const int total = rs.RecordCount();
        int feitas = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            // The screen is asked before an order begins, never in the middle of one. Answering
            // false stops the run; orders already committed stay imported.
            if (OnProgresso && !OnProgresso(feitas, total)) break;
            passo = 2;
            // A failed order is announced and stays on its row; the batch goes on.
            (void)importaUma(texto(r, "NossoNumero"));
            ++feitas;
        }
        // Reports the final count, also after a stop: 3 of 10 if it was stopped before the fourth.
        // Failed orders are counted as done.
        if (OnProgresso) OnProgresso(feitas, total);
        return {};
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("IMPORTAR ENCOMENDAS (ERRO-%1):").arg(passo));
    }
}

// Takes one pending order per call, so the caller sets the pace. Vez tells whether there was an
// order and carries its result; an empty one means that none is left. A recorded failure has
// Estado -1, so the next call moves on to another order.
ResultadoDe<clsDocExterno::Vez> clsDocExterno::ImportarSEQEncomendas()
{
    int passo = 0;
    try {
        const db::Recordset rs =
            adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("IntegraEncomenda"))
                          + QStringLiteral(" AS E WHERE COALESCE(E.ID, 0) = 0 AND COALESCE(E.Estado, 0) = 0") + adoCn_->motor().Limit(1));
        if (rs.isEmpty()) {
            QString m = QStringLiteral("Não existem mais encomendas para importar");
            if (OnImportEnc) OnImportEnc(m);
            return Vez{};
        }
        passo = 1;
        const QString numero = texto(rs, "NossoNumero");
        passo = 2;
        return Vez{true, importaUma(numero)};
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("IMPORTAR ENCOMENDAS (ERRO-%1):").arg(passo));
    }
}

// --- outside stock documents ------------------------------------------------------------------

namespace {
const QString kFalhaStock = QStringLiteral("Falha ao actualizar a tabela DocumentoStock... ");
QDate dataDe(const db::Recordset& rs, const char* coluna) { return DV2004RotinasBase::TextoParaData(texto(rs, coluna).left(10)).date(); }
} // namespace

// Imports one stock document: claim, operation, header, lines, VAT summary, saving, mark on the
// outside row and last the PDF. It expects the transaction of importaDocumento, since a failure
// after saving relies on that rollback to remove the document.
ResultadoDe<clsDocExterno::StockImportado> clsDocExterno::ImportarStockKOLT(const QString& sNumero)
{
    mNossoNumero = sNumero;
    QString codEnt, operacao, pagamento, pdf;
    QDate emissao, pagam, carga, papel;
    Currency total, descontos, totalIva;
    try {
        db::Connection& cn = *adoCn_;
        const bool tomada = reclama(QStringLiteral("DocumentoStock"), QStringLiteral("Numero"), QStringLiteral("DorvamelixID"));
        const db::Recordset d =
            cn.Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("DocumentoStock")) + QStringLiteral(" WHERE Numero = ?"), {valorTexto(sNumero)});
        if (d.isEmpty()) return Resultado::recusada(QStringLiteral("Documento KOLT nº ") + sNumero + QStringLiteral(" não existe..."));
        if (!tomada || inteiro(texto(d, "DorvamelixID")) > 0) {
            mJaImportada = true;
            return Resultado::recusada(QStringLiteral("Documento KOLT Nº ") + sNumero + QStringLiteral(" já foi importado..."));
        }
        operacao = texto(d, "Codigo");
        // Has to run before the save: it fills the entity type, the default entity and the
        // document code used there.
        if (!LerOperacaoStock(operacao))
            return Resultado::recusada(QStringLiteral("Documento KOLT Nº ") + sNumero + QStringLiteral(" -> Operação KOLT(") + operacao
                                       + QStringLiteral(") não identificada..."));
        mAutoDoc = std::make_unique<ClsAutoDoc>();
        mAutoDoc->setAdoCn(adoCn_);
        codEnt = texto(d, "Fornecedor");
        mAutoDoc->RefExterna = texto(d, "VossaRef");
        // The outside number is kept as the internal reference, where an order import puts the
        // delivery week.
        mAutoDoc->RefInterna = sNumero;
        emissao = dataDe(d, "DataEmissao");
        pagam = dataDe(d, "DataPag");
        // The loading date is taken from the issue date.
        carga = emissao;
        papel = dataDe(d, "DataKOLT");
        pagamento = texto(d, "CondicaoPagamento");
        total = moeda(d, "TotalDocumento");
        descontos = moeda(d, "TotalDescontos");
        totalIva = moeda(d, "TotalIva");
        pdf = texto(d, "Ficheiro");
        // Both reads fill mAutoDoc, so they come after its creation. They stay inside the try
        // because LerResumoIVA lets database exceptions through.
        if (Resultado r = LerLinhasDocStock(); !r) return r;
        if (Resultado r = LerResumoIVA(totalIva); !r) return r;
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("LER DOC. STOCK:"));
    }
    // A document without a supplier goes to the entity configured for its operation in U_KOLTMOV.
    if (codEnt.isEmpty()) codEnt = mCodEntidade;
    // The outside totals are passed in as they were read; the VAT total has already been matched
    // with its summary.
    if (const Resultado r = mAutoDoc->GravarDocImportStock(emissao, pagam, papel, carga, operacao, sNumero, codEnt, pagamento,
                                                           qint16(mTipoEntidade), mCodDocDV, total, descontos, totalIva);
        !r)
        return falhaDe(r, QStringLiteral("(3)"));
    if (Resultado r = RegistoFinalStock(); !r) return r;
    // No file named is a valid import without an attachment. A named file that is missing or
    // cannot be archived is a failure, and the document is then not committed.
    if (pdf.isEmpty()) return StockImportado{false};
    if (!DV2004RotinasBase::ExisteFicheiro(pdf)) return Resultado::recusada(QStringLiteral("(8)Ficheiro [") + pdf + QStringLiteral("] não existe..."));
    if (Resultado r = AnexarDocumentoPDF(pdf); !r) return falhaDe(r, QStringLiteral("(9)"));
    return StockImportado{true};
}

// Translates the outside operation code into this program's entity type, default entity and
// document code. False means that the code is not in the table.
bool clsDocExterno::LerOperacaoStock(const QString& codigo)
{
    // Cleared before the read, so an unknown code does not leave the values of the previous
    // document in place.
    mCodEntidade.clear();
    mCodDocDV.clear();
    mTipoEntidade = -1;
    // A failed read throws: the engine's failure is not an unknown code.
    const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM U_KOLTMOV WHERE Codigo = ?"), {valorTexto(codigo)});
    if (rs.isEmpty()) return false;
    mTipoEntidade = int(inteiro(texto(rs, "Entidade")));
    mCodEntidade = texto(rs, "CodEntidade");
    mCodDocDV = texto(rs, "DocDV");
    return true;
}

// Returns 0 for an unknown reference, with both outputs already reset. A linear type of 1 or more
// makes the caller read the sheet count and dimensions too.
qint32 clsDocExterno::LerProdutoRefStock(const QString& referencia, int& tipoLinear, QString& descLinear)
{
    tipoLinear = 0;
    descLinear.clear();
    const db::Recordset rs = adoCn_->Query(
        QStringLiteral("SELECT IdProduto, UnidLinProduto, DescUniLinProduto FROM Produto WHERE RefProduto = ?"), {valorTexto(referencia)});
    if (rs.isEmpty()) return 0;
    tipoLinear = int(inteiro(texto(rs, "UnidLinProduto")));
    descLinear = texto(rs, "DescUniLinProduto");
    return qint32(inteiro(texto(rs, "IdProduto")));
}

// Builds the lines of a stock document with the amounts the outside system calculated, instead of
// multiplying price by quantity as the order import does.
Resultado clsDocExterno::LerLinhasDocStock()
{
    try {
        ClsAutoDoc& a = *mAutoDoc;
        a.LimpaLinhas();
        // The LEFT JOIN keeps lines without descriptive texts; TLINHAS is 0 for them and 1 for the
        // others. The text is renamed DESCLINHAS so that it does not clash with the line's own
        // Descricao.
        const db::Recordset rs = adoCn_->Query(
            QStringLiteral("SELECT L.*, COALESCE(T.ORDEM, 0) AS ORDEM, T.DESCRICAO AS DESCLINHAS, "
                           "CASE WHEN T.NumSeq IS NULL THEN 0 ELSE 1 END AS TLINHAS FROM ")
                + tabela(QStringLiteral("LinhaDocumentoStock")) + QStringLiteral(" AS L LEFT JOIN ") + tabela(QStringLiteral("DescritivosLinhaStock"))
                + QStringLiteral(" AS T ON L.NumSeq = T.NumSeq WHERE L.NUMERO = ? ORDER BY L.NUMERO, L.NORDEM, L.NUMSEQ, T.ORDEM"),
            {valorTexto(mNossoNumero)});
        qint64 seqAnterior = 0;
        int linha = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            // Line numbers are a 16-bit count in the document.
            if (linha >= 32767) throw db::DbError(6, QStringLiteral("Overflow"));
            ++linha;
            const qint64 seq = inteiro(texto(r, "NumSeq"));
            ClsAutoDoc::DadosLinha d;
            // Declared inside the loop, so a text line does not inherit the totals of the product
            // line before it.
            ClsAutoDoc::TotaisLinha t;
            d.IdArmazem = 4;
            // A repeated NumSeq is a further text of the same line. A line with three texts gives
            // one product line with amounts and two lines with text alone.
            if (seq == seqAnterior) {
                d.DescProduto = texto(r, "DESCLINHAS").left(50);
            } else {
                const QString ref = texto(r, "RefProduto");
                int tipoLinear = 0;
                QString descLinear;
                const qint32 id = LerProdutoRefStock(ref, tipoLinear, descLinear);
                if (id < 1) return Resultado::recusada(QStringLiteral("Produto ") + ref + QStringLiteral(" não existe..."));
                d.IdProduto = id;
                d.RefProduto = ref;
                // The first descriptive text replaces the line's own description; a line without
                // texts uses Descricao.
                d.DescProduto = (inteiro(texto(r, "TLINHAS")) > 0 ? texto(r, "DESCLINHAS") : texto(r, "Descricao")).left(50);
                d.qt = moeda(r, "Quantidade");
                d.Pvp = moeda(r, "Preco");
                d.TxIva = moeda(r, "TaxaIva");
                d.Iliquido = moeda(r, "TotalLinha");
                d.Unidade = texto(r, "Unidade").left(30);
                d.Observacoes = texto(r, "Notas");
                // Dimensions are copied only for products with a linear unit; for the others these
                // fields keep their initial values.
                if (tipoLinear >= 1) {
                    d.vPlacas = moeda(r, "QuantStock");
                    d.vDimX = moeda(r, "Comprimento");
                    d.vDimY = moeda(r, "Largura");
                    d.vDimZ = moeda(r, "Espessura");
                    d.sDescElem = texto(r, "UnidadeStock").left(30);
                }
                d.LinhaOriID = qint32(seq);
                d.Desconto1 = moeda(r, "Desconto1");
                d.Desconto2 = moeda(r, "Desconto2");
                t.vTotIliquido = d.Iliquido;
                t.vTotDescontos = moeda(r, "TotalDescontos");
                t.vTotLiquido = moeda(r, "TotalLiquido");
                t.vTotIva = moeda(r, "TotalIva");
            }
            // This call takes the totals along with the line, where the order import hands over
            // the line alone.
            a.InserirLinhaPronta(linha, d, t);
            seqAnterior = seq;
        }
        // A document without lines is refused here, before anything is saved.
        if (linha == 0) return Resultado::recusada(QStringLiteral("Documento sem linhas para registar..."));
        return {};
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("LER LINHAS:"));
    }
}

// Loads the VAT summary by rate and checks it against the document's VAT. Without summary rows the
// sum is zero, so such a document passes only if its VAT is zero too.
Resultado clsDocExterno::LerResumoIVA(const Currency& totalIva)
{
    mAutoDoc->ResumoIvaClear();
    Currency soma;
    const db::Recordset rs = adoCn_->Query(
        QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("DocumentoResumoIVA")) + QStringLiteral(" WHERE Numero = ? ORDER BY TaxaIva"),
        {valorTexto(mNossoNumero)});
    for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        const Currency valor = moeda(r, "ValorIva");
        soma = soma + valor;
        // A fifth rate would leave the stored summary short of the document's VAT.
        if (const Resultado a = mAutoDoc->ResumoIvaAdd(moeda(r, "TaxaIva"), moeda(r, "Incidencia"), valor); !a)
            return falhaDe(a, QStringLiteral("IVA: "));
    }
    // The comparison is exact, without tolerance: 23.00 and 6.00 match a total of 29.00, but not
    // 29.01.
    if (soma == totalIva) return {};
    return Resultado::recusada(QStringLiteral("IVA: Valor total de Iva <> valor do resumo de IVA"));
}

// Shared by the three writes on a stock row. The caller gives the SET and WHERE part, the values
// in the order of its question marks and the label for a database error. Exactly one row must
// change.
Resultado clsDocExterno::marcaStock(const QString& sql, const QVariantList& params, const QString& etiqueta)
{
    try {
        // None when another station marked the row meanwhile.
        if (adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("DocumentoStock")) + sql, params) == 1) return {};
        return Resultado::falha(Falha::Conflito, kFalhaStock);
    } catch (const std::exception& ex) {
        return falhaDe(ex, etiqueta);
    }
}

// Claims an outside row for the current import. Setting Estado to itself changes no data, but it
// is a write, so the database can hold back another station's write to the same row until this
// transaction ends. It must therefore run inside the import's transaction. False means that no
// free row has this number.
bool clsDocExterno::reclama(const QString& nome, const QString& chave, const QString& marca)
{
    // Reset first: if the UPDATE throws, the failure counts as this import's own and may be
    // written on the row.
    mJaImportada = false;
    if (adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(nome) + QStringLiteral(" SET Estado = Estado WHERE ") + chave
                         + QStringLiteral(" = ? AND COALESCE(") + marca + QStringLiteral(", 0) = 0"),
                     {valorTexto(mNossoNumero)})
        > 0)
        return true;
    mJaImportada = true;
    return false;
}

// Stores the document's ID on the stock row, inside the import's transaction and only while the
// row has none.
Resultado clsDocExterno::RegistoFinalStock()
{
    return marcaStock(QStringLiteral(" SET Estado = 1, Obs = '', DorvamelixID = ? WHERE Numero = ? AND COALESCE(DorvamelixID, 0) = 0"), {mAutoDoc->DocID, valorTexto(mNossoNumero)},
                      QStringLiteral("REGISTO FINAL:"));
}

// Runs after the rollback, when the row has no ID again, and leaves it alone if another import has
// filled it since.
Resultado clsDocExterno::RegistoErroImpStock(const QString& myMsg)
{
    return marcaStock(QStringLiteral(" SET Estado = -1, Obs = ? WHERE Numero = ? AND COALESCE(DorvamelixID, 0) = 0"), {valorTextoMax(myMsg, 50), valorTexto(mNossoNumero)},
                      QStringLiteral("REGISTO ERRO STOCK:"));
}

// Has no condition on the ID, unlike the two above: it runs after a successful import, when the
// row already holds one.
Resultado clsDocExterno::RegistoMsgImpStock(const QString& myMsg)
{
    return marcaStock(QStringLiteral(" SET Obs = ? WHERE Numero = ?"), {valorTextoMax(myMsg, 50), valorTexto(mNossoNumero)},
                      QStringLiteral("REGISTO MSG STOCK:"));
}

namespace {

// The outside row names the file; only a PDF of the company's attachments or files folder goes
// into the archive, so that a row cannot have any file the program can read copied there.
Resultado pdfDasPastasEmpresa(const QString& caminho)
{
    const config::ConfigBase& c = config::configBase();
    const QFileInfo f(caminho);
    const QString real = f.canonicalFilePath(); // links and ".." resolved
    // Stays false when neither folder is configured or exists, so the file is then refused.
    bool dentro = false;
    for (const QString& pasta : {c.PathFileAnexos, c.DirFiles}) {
        const QString raiz = QFileInfo(pasta.trimmed()).canonicalFilePath();
        // The slash after the folder makes the match end at a folder boundary: with
        // "/dados/anexos", the file "/dados/anexos2/a.pdf" does not pass. Blank or missing folders
        // are skipped, since an empty path has no real folder to compare with.
        if (!pasta.trimmed().isEmpty() && !raiz.isEmpty() && real.startsWith(QDir(raiz).absolutePath() + u'/')) dentro = true;
    }
    // A file that does not exist has no canonical path, so it is refused here as well.
    if (real.isEmpty() || !dentro)
        return Resultado::recusada(
            QStringLiteral("O ficheiro [%1] não está na pasta de anexos nem na pasta de ficheiros da empresa: não foi arquivado.").arg(caminho));
    QFile ficheiro(real);
    // The name alone is not enough: it must be a regular file with the pdf suffix in either case,
    // and its first five bytes must be the PDF signature.
    if (!QFileInfo(real).isFile() || QFileInfo(real).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0
        || !ficheiro.open(QIODevice::ReadOnly) || ficheiro.read(5) != "%PDF-")
        return Resultado::recusada(QStringLiteral("O ficheiro [%1] não é um documento PDF: não foi arquivado.").arg(caminho));
    return {};
}

} // namespace

// Archives the PDF under the document just saved. It needs mAutoDoc after the save, since the
// document ID, the entity and the numbering data that choose the archive folder come from it.
Resultado clsDocExterno::AnexarDocumentoPDF(const QString& caminho)
{
    if (Resultado r = pdfDasPastasEmpresa(caminho); !r) return r;
    try {
        clsVarqGere v;
        v.AdoCn = adoCn_;
        const config::ConfigBase& c = config::configBase();
        Cls2004Numeracao& tipo = mAutoDoc->DocEmUso();
        v.Inicializa(c.BDVarq, c.BDDocumentos(), tipo.Atalho1(), tipo.atalho2(), tipo.PastaID(), tipo.SeparadorID(), c.PastaTmp());
        // No unit of its own: the archive rows belong to the importing one.
        return v.Inserir(mAutoDoc->DocID, int(inteiro(mAutoDoc->EntidadeID)), mAutoDoc->DocTexto, caminho, QStringLiteral("PDF"), false);
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("ANEXAR DOCUMENTO:"));
    }
}

// Runs one stock document from transaction to announcement, as importaUma does for orders, but a
// success is also noted on the outside row.
Resultado clsDocExterno::importaDocumento(const QString& numero)
{
    db::Connection& cn = *adoCn_;
    // Starts as a failure because the result type needs a value before the block assigns the real
    // one.
    ResultadoDe<StockImportado> r = Resultado::falha(Falha::Motor, QString());
    {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        r = ImportarStockKOLT(numero);
        if (r && !t.Commit()) r = cn.ultimaFalha();
    }
    QString m;
    if (r) {
        // A missing attachment still counts as success; only the announced text differs.
        m = QStringLiteral("Documento Nº") + numero + (r->comPdf ? QStringLiteral(" Importado com sucesso...") : QStringLiteral(" foi importado sem PDF em anexo"));
        // After the commit, outside any transaction: the document stays imported whatever
        // becomes of this note.
        m += naoRegistado(RegistoMsgImpStock(m));
    } else {
        // The transaction has ended by now, so this write is not undone with the import. It is
        // skipped when the row belongs to another import.
        const Resultado registo = mJaImportada ? Resultado() : RegistoErroImpStock(fiscal::mensagem(r.resultado()));
        m = QStringLiteral("Erro no Documento Nº ") + numero + QStringLiteral(" - ") + aviso(r.resultado(), registo);
    }
    if (OnImportEnc) OnImportEnc(m);
    return r.resultado();
}

// Imports stock documents in a run. The selection takes Estado other than 1, so documents that
// failed earlier with -1 are tried again, unlike the order batch, which takes only 0.
Resultado clsDocExterno::ImportarGrupoDocumentos()
{
    int passo = 0;
    try {
        const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("DocumentoStock"))
                                               + QStringLiteral(" AS D WHERE COALESCE(D.DorvamelixID, 0) = 0 AND COALESCE(D.Estado, 0) <> 1"));
        if (rs.isEmpty()) {
            QString m = QStringLiteral("Não existem documentos para importar");
            if (OnImportEnc) OnImportEnc(m);
            return {};
        }
        passo = 1;
        const int total = rs.RecordCount();
        int feitos = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            // Asked between documents; a stop leaves the finished ones imported and the rest
            // pending.
            if (OnProgresso && !OnProgresso(feitos, total)) break;
            passo = 2;
            // A failed document is announced and stays on its row; the batch goes on.
            (void)importaDocumento(texto(r, "Numero"));
            ++feitos;
        }
        if (OnProgresso) OnProgresso(feitos, total);
        return {};
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("IMPORTAR DOCUMENTOS (ERRO-%1):").arg(passo));
    }
}

// Takes one untried stock document per call. It asks for Estado 0 and not for "other than 1" as
// the batch does: a document just marked -1 would otherwise stay eligible and could be picked
// again on the next call.
ResultadoDe<clsDocExterno::Vez> clsDocExterno::ImportarSEQDocumentos()
{
    int passo = 0;
    try {
        const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("DocumentoStock"))
                                               + QStringLiteral(" AS D WHERE COALESCE(D.DorvamelixID, 0) = 0 AND COALESCE(D.Estado, 0) = 0")
                                               + adoCn_->motor().Limit(1));
        if (rs.isEmpty()) {
            QString m = QStringLiteral("Não existem mais documentos para importar");
            if (OnImportEnc) OnImportEnc(m);
            return Vez{};
        }
        passo = 1;
        const QString numero = texto(rs, "Numero");
        passo = 2;
        return Vez{true, importaDocumento(numero)};
    } catch (const std::exception& ex) {
        return falhaDe(ex, QStringLiteral("IMPORTAR DOCUMENTOS (ERRO-%1):").arg(passo));
    }
}
