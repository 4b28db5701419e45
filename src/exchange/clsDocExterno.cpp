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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

using db::valorTexto;
using db::valorTextoMax;

namespace {

QString descricao(const std::exception& e) { return QString::fromUtf8(e.what()); }


QString texto(const db::Recordset& rs, const char* coluna) { return rs.Text(QLatin1String(coluna)).trimmed(); }

Currency moeda(const db::Recordset& rs, const char* coluna) { return DV2004RotinasBase::TextoParaMoeda(texto(rs, coluna)); }

qint64 inteiro(const QString& t) { return std::llround(DV2004RotinasBase::TextoParaMoeda(t).toDouble()); }

// The leading digits of a text as a number (0 without any), as the classic Val read it.
qint32 valorInicial(const QString& t)
{
    static const QRegularExpression digitos(QStringLiteral("^\\s*([0-9]+)"));
    const QRegularExpressionMatch m = digitos.match(t);
    return m.hasMatch() ? qint32(m.captured(1).left(9).toLongLong()) : 0;
}

const QString kFalhaIntegra = QStringLiteral("Falha ao actualizar a tabela IntegraEncomenda... ");

} // namespace

clsDocExterno::clsDocExterno() : mRegras(std::make_unique<cls06Regra>()) {}

clsDocExterno::~clsDocExterno() = default;

void clsDocExterno::setAdoCn(db::Connection* cn)
{
    adoCn_ = cn;
    mRegras->setAdoCn(cn);
    if (!cn) return;
    mTamRefProduto = DV2004RotinasBase::TamanhoCampo(QStringLiteral("RefProduto"), QStringLiteral("Produto"), *cn);
    mRegras->LoadRegrasTabela(0);
    // Attaches the support database now: SQLite attaches no file inside a transaction.
    try {
        (void)tabela(QStringLiteral("IntegraEncomenda"));
    } catch (const std::exception&) {
        // A bad name is told by the first statement that needs it.
    }
}

QString clsDocExterno::tabela(const QString& nome) const
{
    if (!adoCn_) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
    return BaseApoio::Tabela(*adoCn_, config::configBase().BDApoio, nome);
}

// --- one order -------------------------------------------------------------------------------

bool clsDocExterno::ImportarEncKOLT(const QString& sNumero)
{
    mNossoNumero = sNumero;
    mCodTipoDoc = sNumero.left(3);
    mNumDocumento = valorInicial(sNumero.mid(3));
    Mensagem = QStringLiteral("ROT: ImportarEncKOLT");
    int passo = 0;
    QString codCliente;
    QDate emissao, carga;
    try {
        db::Connection& cn = *adoCn_;
        const bool tomada = reclama(QStringLiteral("IntegraEncomenda"), QStringLiteral("NossoNumero"), QStringLiteral("ID"));
        const db::Recordset e = cn.Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("IntegraEncomenda")) + QStringLiteral(" WHERE NossoNumero = ?"),
                                         {valorTexto(sNumero)});
        if (e.isEmpty()) {
            Erro = 1;
            Mensagem = QStringLiteral("Encomenda nº ") + sNumero + QStringLiteral(" não existe...");
            return false;
        }
        passo = 1;
        if (!tomada || inteiro(texto(e, "ID")) > 0) {
            mJaImportada = true;
            Erro = 2;
            Mensagem = QStringLiteral("Encomenda Nº ") + sNumero + QStringLiteral(" já foi importada...");
            return false;
        }
        passo = 2;
        mClienteFinal = texto(e, "ClienteFinal");
        mAutoDoc = std::make_unique<ClsAutoDoc>();
        mAutoDoc->setAdoCn(adoCn_);
        codCliente = texto(e, "CodigoCliente");
        mAutoDoc->RefExterna = texto(e, "EncCliente");
        mAutoDoc->RefInterna = texto(e, "SemanaEntregaEncomenda");
        emissao = DV2004RotinasBase::TextoParaData(texto(e, "DataEmissao").left(10)).date();
        carga = DV2004RotinasBase::TextoParaData(texto(e, "DataExpedicao").left(10)).date();
        mAutoDoc->RecebeDadosDescarga(texto(e, "MoradaDescarga").left(100), texto(e, "CPostalDescarga").left(20),
                                      texto(e, "localidadePostaldescarga").left(50), texto(e, "PaisDescarga").left(2),
                                      texto(e, "NotasDescarga").left(50));
        passo = 3;
    } catch (const std::exception& ex) {
        Erro = -1;
        Mensagem = QStringLiteral("LER ENCOMENDA: ( %1) :").arg(passo) + descricao(ex);
        return false;
    }
    if (!LerLinhasEncomenda()) return false;
    bool doCarga = true;
    if (const platform::Resultado r = mAutoDoc->GravarDocImportadoNumero(emissao, carga, mCodTipoDoc, mNumDocumento, codCliente, doCarga); !r) {
        Erro = 3;
        Mensagem = fiscal::mensagem(r); // an engine's words kept in brackets for the log, as before
        return false;
    }
    if (!RegistarDocExterno()) {
        Erro = 66;
        return false;
    }
    return true;
}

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

bool clsDocExterno::LerLinhasEncomenda()
{
    try {
        ClsAutoDoc& a = *mAutoDoc;
        a.LimpaLinhas();
        const db::Recordset rs = adoCn_->Query(
            QStringLiteral("SELECT L.NUMSEQ, L.NUMERO, L.QUANTIDADE, L.REFPRODUTO, L.UNIDADE, L.PRECO, L.NORDEM, T.ORDEM, T.DESCRICAO, "
                           "L.Posicao, L.Desconto1, L.Desconto2 FROM ")
                + tabela(QStringLiteral("EncomendasClientesKOLT")) + QStringLiteral(" AS L INNER JOIN ")
                + tabela(QStringLiteral("DescritivosEncCliente"))
                + QStringLiteral(" AS T ON L.NumSeq = T.NumSeq WHERE L.NUMERO = ? ORDER BY L.NUMERO, L.NORDEM, L.NUMSEQ, T.ORDEM"),
            {valorTexto(mNossoNumero)});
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
                if (id < 1) {
                    Mensagem = QStringLiteral("Produto ") + ref + QStringLiteral(" não existe...");
                    return false;
                }
                d.IdProduto = id;
                d.RefProduto = ref;
                d.qt = moeda(r, "QUANTIDADE");
                d.Pvp = moeda(r, "PRECO");
                d.TxIva = taxa;
                d.Iliquido = d.Pvp * d.qt;
                d.Unidade = texto(r, "UNIDADE").left(30);
                d.Observacoes = texto(r, "Posicao").left(50);
                d.LinhaOriID = qint32(seq);
                d.Desconto1 = moeda(r, "Desconto1");
                d.Desconto2 = moeda(r, "Desconto2");
                a.InserirLinha(linha, d);
            }
            seqAnterior = seq;
            ordemAnterior = ordem;
        }
        return true;
    } catch (const std::exception& ex) {
        Erro = -2;
        Mensagem = QStringLiteral("LER LINHAS:") + descricao(ex);
        return false;
    }
}

bool clsDocExterno::RegistarDocExterno()
{
    try {
        db::Connection& cn = *adoCn_;
        const qint32 id = mAutoDoc->DocID;
        const QString user = valorTexto(users::userFact().CODIGO);
        if (cn.Exec(QStringLiteral("INSERT INTO U_Documento (IdDocumento, NomeSubCli) VALUES (?, ?)"), {id, valorTextoMax(mClienteFinal, 50)})
            != 1) {
            Mensagem = QStringLiteral("Falha ao inserir registo na tabela u_documento...");
            return false;
        }
        const QString agora = cn.motor().DataHoraServidorTexto();
        if (cn.Exec(QStringLiteral("INSERT INTO DocExterno (IdDocumento, NumDocExt, ControloUser, Registo) VALUES (?, ?, ?, %1)").arg(agora),
                    {id, valorTexto(mNossoNumero), user})
            != 1) {
            Mensagem = QStringLiteral("Falha ao inserir registo do documento externo...");
            return false;
        }
        if (cn.Exec(QStringLiteral("UPDATE Documento SET IdOriDocumento = (SELECT MAX(E.IdDocExt) FROM DocExterno AS E "
                                       "WHERE E.IdDocumento = Documento.IdDocumento) WHERE IdDocumento = ?"),
                    {id})
            != 1) {
            Mensagem = QStringLiteral("Falha ao registar a origem do documento externo...");
            return false;
        }
        cn.Exec(QStringLiteral("INSERT INTO DocExternoLin (IdDocumento, IdLinhaDoc, NumDocExt, NumLinExt, Registo, ControloUser) "
                                   "SELECT IdDocumento, IdLinhaDoc, ?, IdLinOrigem, %1, ? FROM LinhaDocumento WHERE IdDocumento = ? AND IdProduto > 0")
                        .arg(agora),
                {valorTexto(mNossoNumero), user, id});
        cn.Exec(QStringLiteral("UPDATE LinhaDocumento SET IdLinOrigem = 0 WHERE IdDocumento = ?"), {id});
    } catch (const std::exception& ex) {
        Erro = -3;
        Mensagem = QStringLiteral("AJUSTE FINAIS:") + descricao(ex);
        return false;
    }
    return RegistoFinal();
}

bool clsDocExterno::RegistoFinal()
{
    try {
        const long long n = adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("IntegraEncomenda"))
                                                 + QStringLiteral(" SET Estado = 1, Obs = '', ID = ? WHERE NossoNumero = ? AND COALESCE(ID, 0) = 0"),
                                    {mAutoDoc ? mAutoDoc->DocID : 0, valorTexto(mNossoNumero)});
        if (n == 1) return true;
        Mensagem = kFalhaIntegra;
        return false;
    } catch (const std::exception& ex) {
        Erro = -99;
        Mensagem = QStringLiteral("REGISTO FINAL:") + descricao(ex);
        return false;
    }
}

bool clsDocExterno::RegistoErroImportacao(const QString& myMsg)
{
    try {
        const long long n = adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("IntegraEncomenda"))
                                                 + QStringLiteral(" SET Estado = -1, Obs = ? WHERE NossoNumero = ? AND COALESCE(ID, 0) = 0"),
                                    {valorTextoMax(myMsg, 50), valorTexto(mNossoNumero)});
        if (n == 1) return true;
        Mensagem = kFalhaIntegra;
        return false;
    } catch (const std::exception& ex) {
        Erro = -99;
        Mensagem = QStringLiteral("REGISTO ERRO:") + descricao(ex);
        return false;
    }
}

// --- annulment -------------------------------------------------------------------------------

bool clsDocExterno::AnularImportacao(qint32 IdDocumento)
{
    try {
        db::Connection& cn = *adoCn_;
        const long long n = cn.Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("IntegraEncomenda"))
                                            + QStringLiteral(" SET Estado = -2, Obs = ?, ID = 0 WHERE ID = ?"),
                                    {QStringLiteral("ANULADA A IMPORTAÇÃO"), IdDocumento});
        if (n != 1) {
            Mensagem = kFalhaIntegra;
            return false;
        }
        cn.Exec(QStringLiteral("DELETE FROM DocExterno WHERE IdDocumento = ?"), {IdDocumento});
        cn.Exec(QStringLiteral("DELETE FROM DocExternoLin WHERE IdDocumento = ?"), {IdDocumento});
        return true;
    } catch (const std::exception& ex) {
        Erro = -99;
        Mensagem = QStringLiteral("REGISTO FINAL:") + descricao(ex);
        return false;
    }
}

// --- batch and one at a time -----------------------------------------------------------------

bool clsDocExterno::importaUma(const QString& numero, bool& erro)
{
    db::Connection& cn = *adoCn_;
    {
        db::Transaccao t(cn);
        if (!t.ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        if (ImportarEncKOLT(numero) && t.Commit()) {
            ExtraMensagem = QStringLiteral("Encomenda Nº") + numero + QStringLiteral(" Importada com sucesso...");
            erro = false;
            return true;
        }
        if (Mensagem == QStringLiteral("ROT: ImportarEncKOLT")) Mensagem = cn.lastError(); // the commit failed
    }
    // Rolled back: the failure goes on the outside row outside any transaction, unless the
    // row is another import's.
    if (!mJaImportada) RegistoErroImportacao(Mensagem);
    ExtraMensagem = QStringLiteral("Erro na Encomenda Nº ") + numero + QStringLiteral(" - ") + Mensagem;
    erro = true;
    return true;
}

bool clsDocExterno::ImportarGrupoEncomendas()
{
    int passo = 0;
    try {
        const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("IntegraEncomenda"))
                                               + QStringLiteral(" AS E WHERE COALESCE(E.ID, 0) = 0 AND COALESCE(E.Estado, 0) = 0"));
        if (rs.isEmpty()) {
            Mensagem = QStringLiteral("Não existem encomendas para importar");
            if (OnImportEnc) OnImportEnc(Mensagem);
            return true;
        }
        passo = 1;
        const int total = rs.RecordCount();
        int feitas = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            if (OnProgresso && !OnProgresso(feitas, total)) break;
            passo = 2;
            bool erro = false;
            importaUma(texto(r, "NossoNumero"), erro);
            if (OnImportEnc) OnImportEnc(ExtraMensagem);
            ++feitas;
        }
        if (OnProgresso) OnProgresso(feitas, total);
        return true;
    } catch (const std::exception& ex) {
        Mensagem = QStringLiteral("IMPORTAR ENCOMENDAS (ERRO-%1/%2):").arg(passo).arg(Erro) + descricao(ex);
        return false;
    }
}

bool clsDocExterno::ImportarSEQEncomendas(bool& bErro)
{
    int passo = 0;
    try {
        const db::Recordset rs =
            adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("IntegraEncomenda"))
                          + QStringLiteral(" AS E WHERE COALESCE(E.ID, 0) = 0 AND COALESCE(E.Estado, 0) = 0") + adoCn_->motor().Limit(1));
        if (rs.isEmpty()) {
            Mensagem = QStringLiteral("Não existem mais encomendas para importar");
            if (OnImportEnc) OnImportEnc(Mensagem);
            return false;
        }
        passo = 1;
        const QString numero = texto(rs, "NossoNumero");
        passo = 2;
        importaUma(numero, bErro);
        if (OnImportEnc) OnImportEnc(ExtraMensagem);
        return true;
    } catch (const std::exception& ex) {
        Mensagem = QStringLiteral("IMPORTAR ENCOMENDAS (ERRO-%1/%2):").arg(passo).arg(Erro) + descricao(ex);
        return false;
    }
}

// --- outside stock documents ------------------------------------------------------------------

namespace {
const QString kFalhaStock = QStringLiteral("Falha ao actualizar a tabela DocumentoStock... ");
const QString kRotStock = QStringLiteral("ROT: ImportarStockKOLT");
QDate dataDe(const db::Recordset& rs, const char* coluna) { return DV2004RotinasBase::TextoParaData(texto(rs, coluna).left(10)).date(); }
} // namespace

bool clsDocExterno::ImportarStockKOLT(const QString& sNumero)
{
    mPdfFalhaAnexo = mPdfComoAnexo = false;
    mNossoNumero = sNumero;
    Mensagem = kRotStock;
    QString codEnt, operacao, pagamento, pdf;
    QDate emissao, pagam, carga, papel;
    Currency total, descontos, totalIva;
    try {
        db::Connection& cn = *adoCn_;
        const bool tomada = reclama(QStringLiteral("DocumentoStock"), QStringLiteral("Numero"), QStringLiteral("DorvamelixID"));
        const db::Recordset d =
            cn.Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("DocumentoStock")) + QStringLiteral(" WHERE Numero = ?"), {valorTexto(sNumero)});
        if (d.isEmpty()) {
            Erro = 1;
            Mensagem = QStringLiteral("Documento KOLT nº ") + sNumero + QStringLiteral(" não existe...");
            return false;
        }
        if (!tomada || inteiro(texto(d, "DorvamelixID")) > 0) {
            mJaImportada = true;
            Erro = 2;
            Mensagem = QStringLiteral("Documento KOLT Nº ") + sNumero + QStringLiteral(" já foi importado...");
            return false;
        }
        operacao = texto(d, "Codigo");
        if (!LerOperacaoStock(operacao)) {
            Erro = 2;
            Mensagem = QStringLiteral("Documento KOLT Nº ") + sNumero + QStringLiteral(" -> Operação KOLT(") + operacao + QStringLiteral(") não identificada...");
            return false;
        }
        mAutoDoc = std::make_unique<ClsAutoDoc>();
        mAutoDoc->setAdoCn(adoCn_);
        codEnt = texto(d, "Fornecedor");
        mAutoDoc->RefExterna = texto(d, "VossaRef");
        mAutoDoc->RefInterna = sNumero;
        emissao = dataDe(d, "DataEmissao");
        pagam = dataDe(d, "DataPag");
        carga = emissao;
        papel = dataDe(d, "DataKOLT");
        pagamento = texto(d, "CondicaoPagamento");
        total = moeda(d, "TotalDocumento");
        descontos = moeda(d, "TotalDescontos");
        totalIva = moeda(d, "TotalIva");
        pdf = texto(d, "Ficheiro");
        if (!LerLinhasDocStock()) return false;
        if (!LerResumoIVA(totalIva)) return false;
    } catch (const std::exception& ex) {
        Erro = -1;
        Mensagem = QStringLiteral("LER DOC. STOCK:") + descricao(ex);
        return false;
    }
    if (codEnt.isEmpty()) codEnt = mCodEntidade;
    if (const platform::Resultado r = mAutoDoc->GravarDocImportStock(emissao, pagam, papel, carga, operacao, sNumero, codEnt, pagamento,
                                                                     qint16(mTipoEntidade), mCodDocDV, total, descontos, totalIva);
        !r) {
        Erro = 3;
        Mensagem = QStringLiteral("(3)") + fiscal::mensagem(r);
        return false;
    }
    if (!RegistoFinalStock()) return false;
    if (pdf.isEmpty()) {
        Erro = 7;
        Mensagem = QStringLiteral("(7)Não foi expecificado ficheiro PDF para importar...");
        return true;
    }
    mPdfComoAnexo = true;
    if (!DV2004RotinasBase::ExisteFicheiro(pdf)) {
        Erro = 8;
        Mensagem = QStringLiteral("(8)Ficheiro [") + pdf + QStringLiteral("] não existe...");
        mPdfFalhaAnexo = true;
        return false;
    }
    QString falha;
    if (!AnexarDocumentoPDF(pdf, falha)) {
        Erro = 9;
        Mensagem = QStringLiteral("(9)") + falha;
        mPdfFalhaAnexo = true;
        return false;
    }
    return true;
}

bool clsDocExterno::LerOperacaoStock(const QString& codigo)
{
    mCodEntidade.clear();
    mCodDocDV.clear();
    mTipoEntidade = -1;
    try {
        const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM U_KOLTMOV WHERE Codigo = ?"), {valorTexto(codigo)});
        if (rs.isEmpty()) return false;
        mTipoEntidade = int(inteiro(texto(rs, "Entidade")));
        mCodEntidade = texto(rs, "CodEntidade");
        mCodDocDV = texto(rs, "DocDV");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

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

bool clsDocExterno::LerLinhasDocStock()
{
    try {
        ClsAutoDoc& a = *mAutoDoc;
        a.LimpaLinhas();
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
            ClsAutoDoc::TotaisLinha t;
            d.IdArmazem = 4;
            if (seq == seqAnterior) {
                d.DescProduto = texto(r, "DESCLINHAS").left(50);
            } else {
                const QString ref = texto(r, "RefProduto");
                int tipoLinear = 0;
                QString descLinear;
                const qint32 id = LerProdutoRefStock(ref, tipoLinear, descLinear);
                if (id < 1) {
                    Mensagem = QStringLiteral("Produto ") + ref + QStringLiteral(" não existe...");
                    return false;
                }
                d.IdProduto = id;
                d.RefProduto = ref;
                d.DescProduto = (inteiro(texto(r, "TLINHAS")) > 0 ? texto(r, "DESCLINHAS") : texto(r, "Descricao")).left(50);
                d.qt = moeda(r, "Quantidade");
                d.Pvp = moeda(r, "Preco");
                d.TxIva = moeda(r, "TaxaIva");
                d.Iliquido = moeda(r, "TotalLinha");
                d.Unidade = texto(r, "Unidade").left(30);
                d.Observacoes = texto(r, "Notas");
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
            a.InserirLinhaPronta(linha, d, t);
            seqAnterior = seq;
        }
        if (linha == 0) {
            Mensagem = QStringLiteral("Documento sem linhas para registar...");
            return false;
        }
        return true;
    } catch (const std::exception& ex) {
        Erro = -2;
        Mensagem = QStringLiteral("LER LINHAS:") + descricao(ex);
        return false;
    }
}

bool clsDocExterno::LerResumoIVA(const Currency& totalIva)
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
        if (const platform::Resultado a = mAutoDoc->ResumoIvaAdd(moeda(r, "TaxaIva"), moeda(r, "Incidencia"), valor); !a) {
            Erro = 17;
            Mensagem = QStringLiteral("IVA: ") + a.texto();
            return false;
        }
    }
    if (soma == totalIva) return true;
    Erro = 17;
    Mensagem = QStringLiteral("IVA: Valor total de Iva <> valor do resumo de IVA");
    return false;
}

bool clsDocExterno::marcaStock(const QString& sql, const QVariantList& params, const char* etiqueta)
{
    try {
        if (adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(QStringLiteral("DocumentoStock")) + sql, params) == 1) return true;
        Mensagem = kFalhaStock;
        return false;
    } catch (const std::exception& ex) {
        Erro = qstrcmp(etiqueta, "REGISTO FINAL:") == 0 ? -97 : -98;
        Mensagem = QString::fromUtf8(etiqueta) + descricao(ex);
        return false;
    }
}

bool clsDocExterno::reclama(const QString& nome, const QString& chave, const QString& marca)
{
    mJaImportada = false;
    if (adoCn_->Exec(QStringLiteral("UPDATE ") + tabela(nome) + QStringLiteral(" SET Estado = Estado WHERE ") + chave
                         + QStringLiteral(" = ? AND COALESCE(") + marca + QStringLiteral(", 0) = 0"),
                     {valorTexto(mNossoNumero)})
        > 0)
        return true;
    mJaImportada = true;
    return false;
}

bool clsDocExterno::RegistoFinalStock()
{
    return marcaStock(QStringLiteral(" SET Estado = 1, Obs = '', DorvamelixID = ? WHERE Numero = ? AND COALESCE(DorvamelixID, 0) = 0"), {mAutoDoc->DocID, valorTexto(mNossoNumero)},
                      "REGISTO FINAL:");
}

bool clsDocExterno::RegistoErroImpStock(const QString& myMsg)
{
    return marcaStock(QStringLiteral(" SET Estado = -1, Obs = ? WHERE Numero = ? AND COALESCE(DorvamelixID, 0) = 0"), {valorTextoMax(myMsg, 50), valorTexto(mNossoNumero)},
                      "REGISTO ERRO STOCK:");
}

bool clsDocExterno::RegistoMsgImpStock(const QString& myMsg)
{
    return marcaStock(QStringLiteral(" SET Obs = ? WHERE Numero = ?"), {valorTextoMax(myMsg, 50), valorTexto(mNossoNumero)}, "REGISTO MSG STOCK:");
}

namespace {

// The outside row names the file; only a PDF of the company's attachments or files folder goes
// into the archive, so that a row cannot have any file the program can read copied there.
bool pdfDasPastasEmpresa(const QString& caminho, QString& textoFalha)
{
    const config::ConfigBase& c = config::configBase();
    const QFileInfo f(caminho);
    const QString real = f.canonicalFilePath(); // links and ".." resolved
    bool dentro = false;
    for (const QString& pasta : {c.PathFileAnexos, c.DirFiles}) {
        const QString raiz = QFileInfo(pasta.trimmed()).canonicalFilePath();
        if (!pasta.trimmed().isEmpty() && !raiz.isEmpty() && real.startsWith(QDir(raiz).absolutePath() + u'/')) dentro = true;
    }
    if (real.isEmpty() || !dentro) {
        textoFalha = QStringLiteral("O ficheiro [%1] não está na pasta de anexos nem na pasta de ficheiros da empresa: não foi arquivado.").arg(caminho);
        return false;
    }
    QFile ficheiro(real);
    if (!QFileInfo(real).isFile() || QFileInfo(real).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0
        || !ficheiro.open(QIODevice::ReadOnly) || ficheiro.read(5) != "%PDF-") {
        textoFalha = QStringLiteral("O ficheiro [%1] não é um documento PDF: não foi arquivado.").arg(caminho);
        return false;
    }
    return true;
}

} // namespace

bool clsDocExterno::AnexarDocumentoPDF(const QString& caminho, QString& textoFalha)
{
    if (!pdfDasPastasEmpresa(caminho, textoFalha)) return false;
    try {
        clsVarqGere v;
        v.AdoCn = adoCn_;
        const config::ConfigBase& c = config::configBase();
        Cls2004Numeracao& tipo = mAutoDoc->DocEmUso();
        v.Inicializa(c.BDVarq, c.BDDocumentos(), tipo.Atalho1(), tipo.atalho2(), tipo.PastaID(), tipo.SeparadorID(), c.PastaTmp());
        // No transaction of its own: the archive rows belong to the importing one.
        if (v.Inserir(mAutoDoc->DocID, int(inteiro(mAutoDoc->EntidadeID)), mAutoDoc->DocTexto, caminho, QStringLiteral("PDF"), false)) return true;
        textoFalha = v.Mensagem;
        return false;
    } catch (const std::exception& ex) {
        textoFalha = QStringLiteral("ANEXAR DOCUMENTO:") + descricao(ex);
        return false;
    }
}

bool clsDocExterno::importaDocumento(const QString& numero, bool& erro)
{
    db::Connection& cn = *adoCn_;
    {
        db::Transaccao t(cn);
        if (!t.ok()) throw db::DbError(cn.lastErrorNumber(), cn.lastError());
        const bool importado = ImportarStockKOLT(numero);
        if (importado && t.Commit()) {
            ExtraMensagem = QStringLiteral("Documento Nº") + numero
                            + (mPdfComoAnexo ? QStringLiteral(" Importado com sucesso...") : QStringLiteral(" foi importado sem PDF em anexo"));
            // After the commit, outside any transaction.
            RegistoMsgImpStock(ExtraMensagem);
            erro = false;
            return true;
        }
        if (importado) Mensagem = cn.lastError(); // the commit failed
    }
    if (!mJaImportada) RegistoErroImpStock(Mensagem);
    ExtraMensagem = QStringLiteral("Erro no Documento Nº ") + numero + QStringLiteral(" - ") + Mensagem;
    erro = true;
    return true;
}

bool clsDocExterno::ImportarGrupoDocumentos()
{
    int passo = 0;
    try {
        const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("DocumentoStock"))
                                               + QStringLiteral(" AS D WHERE COALESCE(D.DorvamelixID, 0) = 0 AND COALESCE(D.Estado, 0) <> 1"));
        if (rs.isEmpty()) {
            Mensagem = QStringLiteral("Não existem documentos para importar");
            if (OnImportEnc) OnImportEnc(Mensagem);
            return true;
        }
        passo = 1;
        const int total = rs.RecordCount();
        int feitos = 0;
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            if (OnProgresso && !OnProgresso(feitos, total)) break;
            passo = 2;
            bool erro = false;
            importaDocumento(texto(r, "Numero"), erro);
            if (OnImportEnc) OnImportEnc(ExtraMensagem);
            ++feitos;
        }
        if (OnProgresso) OnProgresso(feitos, total);
        return true;
    } catch (const std::exception& ex) {
        Mensagem = QStringLiteral("IMPORTAR DOCUMENTOS (ERRO-%1/%2):").arg(passo).arg(Erro) + descricao(ex);
        return false;
    }
}

bool clsDocExterno::ImportarSEQDocumentos(bool& bErro)
{
    int passo = 0;
    try {
        const db::Recordset rs = adoCn_->Query(QStringLiteral("SELECT * FROM ") + tabela(QStringLiteral("DocumentoStock"))
                                               + QStringLiteral(" AS D WHERE COALESCE(D.DorvamelixID, 0) = 0 AND COALESCE(D.Estado, 0) = 0")
                                               + adoCn_->motor().Limit(1));
        if (rs.isEmpty()) {
            Mensagem = ExtraMensagem = QStringLiteral("Não existem mais documentos para importar");
            if (OnImportEnc) OnImportEnc(Mensagem);
            return false;
        }
        passo = 1;
        const QString numero = texto(rs, "Numero");
        passo = 2;
        importaDocumento(numero, bErro);
        if (OnImportEnc) OnImportEnc(ExtraMensagem);
        return true;
    } catch (const std::exception& ex) {
        Mensagem = QStringLiteral("IMPORTAR DOCUMENTOS (ERRO-%1/%2):").arg(passo).arg(Erro) + descricao(ex);
        return false;
    }
}
