#include "print/RotinasImpressao.h"
#include "db/DocumentosAssinados.h"
#include "db/TipoFalha.h"

#include "base/Brel2004Rotinas.h"
#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/RotinasDocumento.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/RotinasIvaCC.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "print/CamposModelo.h"
#include "print/ChaveAssinatura.h"
#include "print/ClsImpDosCC.h"
#include "print/ClsImprimir.h"
#include "print/SaidaImpressao.h"
#include "print/SaidaRaw.h"
#include "print/clsCtrImp.h"
#include "print/clsImpCC.h"
#include "print/clsImpDos.h"
#include "print/report/Relatorio.h"
#include "users/cls2004UserFact.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QDate>
#include <algorithm>
#include <memory>

namespace Brel2004Rotinas {

namespace {

const QString kTituloImpressao = QStringLiteral("IMPRESSÃO DE DOCUMENTOS");
const QString kDorvamelix = QStringLiteral("Dorvamelix");

// The end of a text print: the definition's command after the job (a command that did not
// start is told, the print itself went out), then the message unless the definition cancels it.
impressao::Avisos fimDeImpressao(const QString& comando, bool cancela, const QString& texto)
{
    impressao::Avisos avisos;
    if (!comando.isEmpty())
        if (const platform::Resultado corrido = SaidaRaw::ExecutaComando(comando); !corrido)
            avisos.append(impressao::Aviso::erro(corrido.texto(), corrido.textoMotor()));
    if (!cancela) avisos.append(impressao::Aviso::mensagem(texto, kTituloImpressao));
    return avisos;
}

ExecutorListagem& executor()
{
    static ExecutorListagem e;
    return e;
}

QString& pastaImpressao()
{
    static QString p;
    return p;
}

QString pasta() { return pastaImpressao().isEmpty() ? DV2004RotinasBase::PastaPrograma() : pastaImpressao(); }

QString nomeTabela(const QString& nome, const char* defeito) { return nome.isEmpty() ? QString::fromLatin1(defeito) : nome; }

// A column's text, "" when the row lacks it.
QString impTexto(const db::Recordset& r, const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    return r.HasField(n) ? r.Text(n) : QString();
}
Currency impMoeda(const db::Recordset& r, const char* nome) { return DV2004RotinasBase::TextoParaMoeda(impTexto(r, nome).trimmed()); }
long impNumero(const db::Recordset& r, const char* nome) { return CamposModelo::Inteiro(impTexto(r, nome)); }

std::unique_ptr<db::Connection> ligacaoPropria()
{
    auto cn = std::make_unique<db::Connection>();
    const auto& v = DV2004RotinasBase::Valores();
    cn->ConnectionTimeout = v.TempoLigacao;
    cn->CommandTimeout = v.TempoComando;
    if (!cn->Open(v.LigacaoPrincipal)) cn->throwLastError();
    return cn;
}

// The output shared by the calls of one series of commercial documents, the documents of the
// series it prints as their first print, and those of them that wait for it to reach the
// printer before they are marked (no diary to note a claim in).
struct SerieDocumentos {
    SaidaImpressao saida;
    QStringList originais, porMarcar;
    bool falhou = false; // a call of the series failed: the rest of it prints nothing
};
SerieDocumentos& serie()
{
    static SerieDocumentos s;
    return s;
}

// Documents whose original went out unclaimed in this run and whose mark could not be stored
// yet: any later print of theirs is a copy, and the next mark stores theirs too.
QSet<qint32>& saidosSemMarca()
{
    static QSet<qint32> s;
    return s;
}

} // namespace

void setExecutorListagem(ExecutorListagem e) { executor() = std::move(e); }
void setPastaImpressao(const QString& p) { pastaImpressao() = p; }
QString PastaImpressao() { return pasta(); }

QString QualificaFiltroDocumento(const QString& filtro, const QString& aliasDoc, const QString& aliasTipo)
{
    QString r = filtro;
    int p = int(r.toUpper().indexOf(QLatin1String("IDDOCUMENTO")));
    if (p >= 0) r = r.left(p) + aliasDoc + u'.' + r.mid(p);
    p = int(r.toUpper().indexOf(QLatin1String("IDTIPODOC")));
    if (p >= 0) r = r.left(p) + aliasTipo + u'.' + r.mid(p);
    return r;
}

bool DocumentoTemNCombustivel(qint32 idDocumento, db::Connection& cn)
{
    return cn.Existe(QStringLiteral("SELECT 1 FROM LinhaDocNCombustivel WHERE IdLinhaDoc IN "
                                    "(SELECT L.IdLinhaDoc FROM LinhaDocumento L WHERE L.IdDocumento = ?)"),
                     {idDocumento});
}

platform::ResultadoDe<DadosEmail> DadosEmailDocumento(const Cls2004Numeracao& tipo, qint32 idDocumento)
{
    DadosEmail d;
    if (idDocumento <= 0 || !tipo.adoNum()) return d;
    try {
        const bool fornecedor = tipo.TipoEntidade() == 2;
        const QString entidade = fornecedor ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente");
        QString mail = QStringLiteral("''");
        if (tipo.TipoContactoID() > 0) {
            const QString contacto = fornecedor ? QStringLiteral("FornecedorContacto") : QStringLiteral("ClienteContacto");
            mail = QStringLiteral("COALESCE((SELECT MIN(K.EmailContacto) FROM %1 K WHERE K.IdEntidade = D.IdEntidade AND K.IdTipoContacto = %2 "
                                  "AND D.TipoDestDocumento = %3), (SELECT E.EmailEntidade FROM %4 E WHERE E.IdEntidade = D.IdEntidade), '')")
                       .arg(contacto).arg(tipo.TipoContactoID()).arg(fornecedor ? 2 : 1).arg(entidade);
        }
        const QString sql = QStringLiteral(
            "SELECT %1 AS MyEmail, CASE WHEN D.TipoDestDocumento = 1 THEN COALESCE((SELECT C.SignDocEntidade FROM Cliente C WHERE C.IdEntidade = D.IdEntidade), 0) "
            "WHEN D.TipoDestDocumento = 2 THEN COALESCE((SELECT F.SignDocEntidade FROM Fornecedor F WHERE F.IdEntidade = D.IdEntidade), 0) ELSE 0 END AS SignDoc, "
            "COALESCE((SELECT MIN(S.FileSign) FROM DocumentoSign S WHERE S.IdDoc = D.IdDocumento AND S.Tipo = 0), '') AS FileDocSign, "
            "D.DataEmiDocumento AS DataEmissao FROM %2 D WHERE D.IdDocumento = ?").arg(mail, nomeTabela(Tabelas().Documento, "Documento"));
        const db::Recordset r = tipo.adoNum()->Query(sql, {idDocumento});
        if (r.Eof()) return d;
        d.email = r.Text(QStringLiteral("MyEmail")).trimmed();
        d.ficheiroAssinado = r.Text(QStringLiteral("FileDocSign")).trimmed();
        d.assina = CamposModelo::Inteiro(r.Text(QStringLiteral("SignDoc"))) == 1
                && r.Text(QStringLiteral("DataEmissao")).trimmed() >= tipo.DataDigitalSign() && tipo.PodeDigitalSign()
                && users::userFact().StatusProp(542);
        return d;
    } catch (const std::exception& e) {
        return FalhaDadosEmail(e);
    }
}

platform::Resultado FalhaDadosEmail(const std::exception& e)
{
    return db::falhaSob(e, QStringLiteral("OBTER DADOS (EMAIL/ASSINATURA) PARA ESTE DOCUMENTO"));
}

impressao::Impressao ImprimirDocumentoListagem(const Cls2004Numeracao&, const QString& filtro, const QString& modelo, const QString& impressora, qint16)
{
    const long numero = long(platform::Val(modelo.mid(3)));
    if (!executor()) return platform::Resultado::recusada(QStringLiteral("As listagens ainda não estão disponíveis."));
    if (platform::Resultado r = executor()(numero, filtro, impressora); !r) return r;
    return impressao::Avisos{};
}

// ---- commercial documents in text mode

QString ConsultaDocumentosDOS(const Cls2004Numeracao& tipo, const QString& filtro, db::Engine motor)
{
    const auto& t = Tabelas();
    const qint16 kind = tipo.TipoEntidade();
    QString ent, junta = QStringLiteral("IdEntidade"), codigo = QStringLiteral("BaseEnt.CodEntidade"), tc = QStringLiteral("TC.CodTipoCliente"),
                 seguro = QStringLiteral("0 AS SeguroEntidade, 0 AS ValorSeguroEntidade"), tele = QStringLiteral("BaseEnt.TeleEntidade");
    int dest = kind;
    bool tipoCliente = true;
    if (kind == 1) {
        ent = nomeTabela(t.Cliente, "Cliente");
        seguro = QStringLiteral("BaseEnt.SeguroEntidade, BaseEnt.ValorSeguroEntidade");
    } else if (kind == 4) {
        ent = QStringLiteral("OrdemProducao");
        junta = QStringLiteral("IdOrdem");
        codigo = QStringLiteral("BaseEnt.CodOrdem");
        tc = QStringLiteral("''");
        tele = QStringLiteral("''");
        tipoCliente = false;
    } else if (kind == 0 && tipo.OperacaoStock() == 4) {
        ent = QStringLiteral("ListaArmazens");
        dest = 3;
        tc = QStringLiteral("''");
        tele = QStringLiteral("''");
        tipoCliente = false;
    } else if (kind == 0) {
        ent = nomeTabela(t.Entidade, "Entidade");
    } else {
        ent = nomeTabela(t.Fornecedor, "Fornecedor");
    }
    // The four signature characters and the certificate text, computed in the query.
    const QString chave = impressao::sqlChaveAssinatura(motor, QStringLiteral("BaseDoc"));
    const QString certificado = (QStringLiteral("CASE WHEN NOT (") + db::sqlAssinado(motor, QStringLiteral("BaseDoc")) + QStringLiteral(") THEN '' "
        "WHEN COALESCE(DF.TpDoc, 0) = 0 THEN %1 || '-' || %2 "
        "ELSE 'Copia do documento original-' || COALESCE(DF.SiglaDoc, '') || CASE DF.TpDoc WHEN 1 THEN 'M' WHEN 2 THEN 'D' WHEN 3 THEN 'I' ELSE '?' END "
        "|| ' ' || COALESCE(DF.SerieDoc, '') || '/' || SUBSTR(CAST(COALESCE(DF.NumDoc, 0) AS VARCHAR(20)), 1, 8) END"))
        .arg(chave, DV2004RotinasBase::SQLTexto(config::empresa().CertificadoMapa()));
    return QStringLiteral(
        "SELECT BaseDoc.*, BaseVend.CodVendedor, BaseVend.NomeVendedor, BaseTipo.DesTipoDoc, BaseTipo.CodTipoDoc, BaseTipo.DescFimDoc, "
        "BaseTipo.SAFTTipoDoc, %1 AS ChaveDoc, %2 AS Certificado, BaseA.CodArmazem, BaseA.DescArmazem, %3 AS CodigoEntidade, "
        "%4 AS CodTipoCliente, %5, %6 AS TeleEntidade, COALESCE(TF.IdDocumento, 0) AS IdTaxFree, COALESCE(TF.ValDevolver, 0) AS ValTaxFree "
        "FROM %7 BaseTipo LEFT JOIN %8 BaseDoc ON BaseTipo.IdTipoDoc = BaseDoc.IdTipoDoc "
        "LEFT JOIN %9 BaseEnt ON BaseDoc.IdEntidade = BaseEnt.%10 %11"
        "LEFT JOIN %12 BaseVend ON BaseDoc.IdVendedor = BaseVend.IdVendedor "
        "LEFT JOIN %13 BaseA ON BaseA.IdArmazem = BaseDoc.IdArmazemRef "
        "LEFT JOIN DocumentoSAFT DF ON DF.IdDoc = BaseDoc.IdDocumento AND DF.TpTab = 0 "
        "LEFT JOIN DocTaxFree TF ON TF.IdDocumento = BaseDoc.IdDocumento "
        "WHERE BaseDoc.TipoDestDocumento = %14 AND (%15) ORDER BY BaseDoc.TxtNumDocumento")
        .arg(chave, certificado, codigo, tc, seguro, tele, nomeTabela(t.TipoDocumento, "TipoDocumento"), nomeTabela(t.Documento, "Documento"), ent)
        .arg(junta, tipoCliente ? QStringLiteral("LEFT JOIN %1 TC ON BaseEnt.IdTipoCliente = TC.IdTipoCliente ").arg(nomeTabela(t.TipoCliente, "TipoCliente")) : QString(),
             nomeTabela(t.Vendedor, "Vendedor"), nomeTabela(t.Armazem, "Armazem"))
        .arg(dest)
        .arg(QualificaFiltroDocumento(filtro, QStringLiteral("BaseDoc"), QStringLiteral("BaseTipo")));
}

QString ConsultaDocumentosDOS(const Cls2004Numeracao& tipo, const QString& filtro, QVariantList& valores, db::Engine motor)
{
    static const QRegularExpression umDocumento(QStringLiteral("^\\s*IdDocumento\\s*=\\s*(\\d{1,9})\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = umDocumento.match(filtro);
    if (!m.hasMatch()) return ConsultaDocumentosDOS(tipo, filtro, motor);
    valores << m.captured(1).toLongLong();
    // The one-document text depends only on these: the last one is kept (a sale prints after each save).
    const auto& t = Tabelas();
    const qint16 kind = tipo.TipoEntidade();
    const bool armazens = kind == 0 && tipo.OperacaoStock() == 4;
    const QStringList chave{QString::number(kind) + (armazens ? u'A' : u'-') + QString::number(int(motor)), config::empresa().CertificadoMapa(), t.Cliente, t.Entidade,
                            t.Fornecedor, t.TipoDocumento, t.Documento, t.TipoCliente, t.Vendedor, t.Armazem};
    thread_local QStringList ultimaChave;
    thread_local QString ultima;
    if (chave != ultimaChave) {
        ultima = ConsultaDocumentosDOS(tipo, QStringLiteral("IdDocumento = ?"), motor);
        ultimaChave = chave;
    }
    return ultima;
}

void PreencheDocumentoDOS(clsImpDos& p, const Cls2004Numeracao& tipo, const db::Recordset& r, db::Connection& cn)
{
    auto txt = [&](const char* n) { return impTexto(r, n).trimmed(); };
    p.DocAssinatura = tipo.SAFTAssinar(DV2004RotinasBase::TextoParaData(impTexto(r, "DataEmiDocumento")).date());
    p.DocGuia = p.DocAssinatura && (tipo.TipoSaft() == 12 || tipo.TipoSaft() == 13);
    p.DocInterno = tipo.DocTipoInterno();
    p.DocExterno = p.DocAssinatura && TipoSAFTGuiaOuTrabalho(tipo.TipoSaft());
    p.ATChave = p.ATMsg = p.ATNumCert = p.ATDocExt = p.ATDocInt = false;
    p.Estado = qint16(impNumero(r, "Facturado"));
    p.RSDoc = &r;
    p.IdDocumento = qint32(impNumero(r, "IdDocumento"));
    // Printed before: a copy, whatever the company's copy control says.
    p.CtrPrint = impNumero(r, "PrintDoc") != 0 || saidosSemMarca().contains(p.IdDocumento);
    p.EntidadeID = qint32(impNumero(r, "IdEntidade"));
    p.IDEntidade = p.NumEntidade = txt("CodigoEntidade");
    p.CodDoc = txt("CodTipoDoc");
    p.ImpDoc = txt("TxtNumDocumento");
    p.NumeroOrdem = qint32(impNumero(r, "NumDocumento"));
    p.Numero = platform::Format(platform::Val(impTexto(r, "NumDocumento")), QStringLiteral("000000"));
    p.Armazem = txt("CodArmazem");
    const QString t = impTexto(r, "TxtNumDocumento");
    int pos = int(t.toUpper().indexOf(QStringLiteral("Nº")));
    if (pos < 0) pos = int(t.indexOf(QLatin1String("N.")));
    if (pos >= 0) {
        p.NumeroDoc = t.mid(pos + 3);
        p.TxtDoc = t.left(pos);
    } else {
        p.NumeroDoc = impTexto(r, "NumDocumento");
        p.TxtDoc = t;
    }
    p.NomeEntidade = txt("NomeCliente");
    p.MoradaEntidade = txt("MoradaCliente");
    p.LocaEntidade = txt("LocalidadeCliente");
    p.CodPostEntidade = txt("CPostalCliente");
    p.setContribEntidade(txt("NContribuinteCliente"));
    p.TeleEntidade = txt("TeleEntidade");
    p.DataEmissao = txt("DataEmiDocumento");
    p.DataVenc = txt("DataVencDocumento");
    p.setDataDisp(0, txt("DataDisp1Documento"));
    p.setDataDisp(1, txt("DataDisp2Documento"));
    p.LCarga = txt("LocalCarga");
    p.DataCarga = txt("DataCarga");
    p.HoraCarga = txt("HoraCarga");
    p.LDescarga = txt("LocalDescarga");
    p.DataDescarga = txt("DataDescarga");
    p.HoraDescarga = txt("HoraDescarga");
    p.transporte = txt("MeioExpDocumento");
    p.ObsDoc = txt("DescFimDoc");
    p.DescDoc = txt("DesTipoDoc");
    p.Seguro = impMoeda(r, "ValorSeguroEntidade");
    p.SeguroTem = impNumero(r, "SeguroEntidade") == 1;
    p.ClasseEnt = txt("CodTipoCliente");
    p.ValorIliquido = impMoeda(r, "TotIli");
    p.ValorIliquidoMd = impMoeda(r, "TotIliMd");
    p.ValorLiquido = impMoeda(r, "TotIli") - impMoeda(r, "TotDesc");
    p.ValorLiquidoMd = impMoeda(r, "TotIliMd") - impMoeda(r, "TotDescMd");
    p.TotIva = impMoeda(r, "TotIva");
    p.TotIvaMd = impMoeda(r, "TotIvaMd");
    const char* iva[] = {"Iva1", "Iva2", "Iva3", "Iva4"};
    const char* val[] = {"ValIva1", "ValIva2", "ValIva3", "ValIva4"};
    const char* valMd[] = {"ValIva1Md", "ValIva2Md", "ValIva3Md", "ValIva4Md"};
    const char* inc[] = {"IncIva1", "IncIva2", "IncIva3", "IncIva4"};
    const char* incMd[] = {"IncIva1Md", "IncIva2Md", "IncIva3Md", "IncIva4Md"};
    for (size_t i = 0; i < 4; ++i) {
        p.IVA[i] = qint16(CamposModelo::Inteiro(impTexto(r, iva[i]).trimmed().replace(u',', u'.')));
        p.TotalIVA[i] = impMoeda(r, val[i]);
        p.TotalIvaMd[i] = impMoeda(r, valMd[i]);
        p.IncIva[i] = impMoeda(r, inc[i]);
        p.IncIvaMd[i] = impMoeda(r, incMd[i]);
    }
    p.vDescontos = impMoeda(r, "TotDesc");
    p.VDescontosMd = impMoeda(r, "TotDescMd");
    p.TotalDoc = impMoeda(r, "TotDoc");
    p.TotalDocMd = impMoeda(r, "TotDocMd");
    p.CondPagamento = txt("DescPagDocumento");
    p.Vendedor = txt("CodVendedor");
    p.RefExterna = txt("RefExtDocumento");
    p.RefInterna = txt("RefIntDocumento");
    p.setObservacoes(txt("ObsDoc"));
    p.User = txt("ControloUser");
    p.MoedaDocumento = qint16(impNumero(r, "MoedaDocumento"));
    p.Peso = impMoeda(r, "PesoTotDoc");
    p.Area = impMoeda(r, "AreaTotDoc");
    p.Volume = impMoeda(r, "VolTotDoc");
    p.VDescFinanceiro = impMoeda(r, "TotDescFinDoc");
    p.VDescComercial = impMoeda(r, "TotDesc") - p.VDescFinanceiro;
    p.VIvaFinanceiro = impMoeda(r, "TotIvaFinDoc");
    p.vTotalDescFin = p.VDescFinanceiro + p.VIvaFinanceiro;
    p.vTotalPagar = p.TotalDoc + p.vTotalDescFin;
    p.SAFT_Chave = txt("ChaveDoc");
    QString cert = txt("Certificado");
    if (p.DocExterno) cert += QStringLiteral(" - Este documento não serve de factura");
    else if (p.DocInterno) cert = QStringLiteral("Documento para uso interno - ") + config::empresa().CertificadoMapa();
    p.SAFT_Certificado = cert;
    p.TaxFreeOn = impNumero(r, "IdTaxFree") != 0;
    p.TaxFreeValor = impMoeda(r, "ValTaxFree");
    p.TaxFreeTDoc = p.TotalDoc + p.TaxFreeValor;
    p.UsaNCombustivel = config::configBase().UsaNCombustiveis && DocumentoTemNCombustivel(p.IdDocumento, cn);
    p.ATCUD = txt("ATCUD");
}

namespace {

// Marks the documents of a job that reached the printer, in one statement.
void marcaImpressos(db::Connection& cn, const QString& tabela, const QString& chave, const QStringList& ids, const QString& extra = {})
{
    if (ids.isEmpty()) return;
    cn.Exec(QStringLiteral("UPDATE %1 SET %2%3 WHERE %4 IN (%5)").arg(tabela, db::marcaImpresso(), extra, chave, ids.join(u',')));
}

} // namespace

impressao::Relato AbrirGaveta(const QString& modelo, const QString& pasta)
{
    clsCtrImp imp;
    imp.setPasta(pasta);
    // A definition that cannot be loaded says why in its own box, before the drawer's.
    impressao::Relato r = imp.LoadImpressora(modelo);
    bool ok = r.ok();
    QString motivo;
    if (ok && imp.GavetaExterna) {
        const platform::Resultado corrido = SaidaRaw::ExecutaComando(QString::fromUtf8(imp.Gaveta));
        ok = corrido.ok();
        motivo = corrido.texto();
    } else if (ok) {
        const platform::Resultado escrita = SaidaRaw(imp.Printer, pasta).Escreve(imp.Gaveta);
        ok = escrita.ok();
        if (!ok) motivo = QStringLiteral("%1: %2").arg(imp.Printer.trimmed(), SaidaRaw::Mensagem(escrita));
    }
    // Headed by what failed: a drawer with no definition, or one whose opening did not go out
    // (the output refused it, the disk full, the command failed).
    if (ok) r.resultado = {};
    else if (motivo.isEmpty()) r.resultado = platform::Resultado::recusada(QStringLiteral("ABERTURA DE GAVETA NÃO CONFIGURADA."));
    else r.resultado = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("A GAVETA NÃO ABRIU.") + QStringLiteral("\r(") + motivo + u')');
    return r;
}

impressao::Impressao ImprimirDocumentoDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo,
                                          const QString& impressora, bool docCC, const QString& grupoMesa, Currency valorFinal,
                                          bool abreMapa, bool fechaMapa)
{
    SerieDocumentos& s = serie();
    std::unique_ptr<db::Connection> propria;
    // What a series that failed had written is gone, and its failure already answered.
    if (!abreMapa && s.falhou) return platform::Resultado::falha(platform::Falha::Motor, {});
    // Nothing of the series reaches the printer or is marked; the failure is answered once, after
    // the notices met before it.
    impressao::Avisos avisos;
    const auto falha = [&s, &avisos](const impressao::Impressao& r) -> impressao::Impressao {
        s.saida.Descarta();
        s.originais.clear();
        s.porMarcar.clear();
        s.falhou = true;
        return r.depoisDe(avisos);
    };
    try {
        db::Connection* cn = tipo.adoNum();
        if (!cn || !cn->IsOpen()) {
            propria = ligacaoPropria();
            cn = propria.get();
        }
        QVariantList valores;
        const QString sql = ConsultaDocumentosDOS(tipo, filtro, valores, cn->engine());
        const qint16 vias = docCC ? tipo.NumViasCC() : tipo.NumVias();
        const qint16 linhas = docCC ? tipo.NumLinhasCC() : tipo.NumLinhas();
        clsCtrImp def;
        def.setPasta(pasta());
        // A definition that does not load leaves the defaults: the print goes on, its boxes first.
        avisos = def.LoadImpressora(impressora.isEmpty() ? modelo : impressora).avisos;
        const QString destino = SaidaImpressao::Destino(def.Printer);
        clsImpDos p;
        p.AdoCn = cn;
        p.Impressora = &def;
        p.TipoDoc = &tipo;
        p.Modelo = modelo;
        p.AbreMapa = abreMapa;
        p.FechaMapa = fechaMapa;
        p.ValorFinal = valorFinal;
        p.LinhasPagina = linhas;
        p.GrupoMesa = grupoMesa;
        p.Saida = &s.saida;
        p.Pasta = pasta();
        const db::Recordset r = cn->Query(sql, valores);
        if (r.Eof()) return impressao::Impressao(platform::Resultado::recusada(QStringLiteral("Intervalo s/ Documentos para imprimir.")), avisos);
        if (abreMapa) {
            s.saida.Abre(destino, pasta());
            s.originais.clear();
            s.porMarcar.clear();
            s.falhou = false;
            if (!def.ResetOFF) s.saida.Escreve(def.Reset);
        }
        def.PrinterDestino = destino;
        // This call's definition reads a page job when it is sent.
        s.saida.setDefinicao(&def);
        DiarioTrabalhos& diario = Diario();
        for (db::Recordset linha = r; !linha.Eof(); linha.MoveNext()) {
            PreencheDocumentoDOS(p, tipo, linha, *cn);
            // The original is this print's only once claimed: of two sale points printing the
            // same unprinted document at once, the other prints a copy. One whose original this
            // sale point claimed and still owes is printed as its original. With no diary there
            // is nowhere to keep a claim a refused print leaves: marked once out, as before.
            const bool reserva = bool(diario.aReservar);
            if (!def.CtrImpOFF && !p.CtrPrint && reserva) {
                const platform::ResultadoDe<bool> meu = ReservaOriginal(*cn, p.IdDocumento);
                if (!meu) return falha(meu.resultado());
                p.CtrPrint = !*meu;
            } else if (!def.CtrImpOFF && p.CtrPrint && diario.devido && diario.devido(p.IdDocumento) && !s.originais.contains(QString::number(p.IdDocumento))) {
                p.CtrPrint = false;
            }
            // A layout may move the copy number on; the count asked for stays.
            qint16 maxVias = vias;
            // A refused model does not end the document: each copy tries it and says so.
            std::optional<impressao::Impressao> falhaVia;
            for (qint16 via = 1; via <= vias; ++via) {
                p.Concluido = false;
                impressao::Impressao copia = p.ImprimePaginasDocumento(via, maxVias);
                if (copia) {
                    avisos += *copia;
                } else {
                    if (falhaVia) avisos += impressao::avisosDe(*falhaVia);
                    falhaVia = std::move(copia);
                }
                if (p.Concluido) break;
            }
            if (falhaVia) return falha(*falhaVia);
            if (!def.CtrImpOFF && !p.CtrPrint) {
                s.originais << QString::number(p.IdDocumento);
                if (!reserva) s.porMarcar << QString::number(p.IdDocumento);
            }
        }
        if (fechaMapa) {
            // Its originals already marked by their claims (unclaimed ones marked in a unit of
            // their own after it): the job goes out with no unit open, so no write lock waits on
            // a slow or stuck printer. They are noted before the job is handed over and after it
            // went out or was refused, so a program killed at any moment leaves a note of whether
            // each original came out, or that it may have; a refused one stays owed here.
            const QStringList originais = s.originais;
            if (!originais.isEmpty() && diario.aEntregar)
                if (const platform::Resultado r = diario.aEntregar(originais); !r) return falha(r);
            try {
                s.saida.Fecha();
            } catch (const platform::VbError& e) {
                if (!originais.isEmpty() && diario.naoSaiu) diario.naoSaiu(originais);
                // The printer's definition named before the cause (which names its output).
                throw platform::VbError(e.number(), QStringLiteral("Impressora %1: %2").arg(impressora.isEmpty() ? modelo : impressora, e.description()));
            } catch (...) {
                if (!originais.isEmpty() && diario.naoSaiu) diario.naoSaiu(originais);
                throw;
            }
            if (!originais.isEmpty() && diario.saiu) diario.saiu(originais);
            if (!s.porMarcar.isEmpty() || !saidosSemMarca().isEmpty()) {
                for (const QString& d : std::as_const(s.porMarcar)) saidosSemMarca().insert(d.toInt());
                QStringList marcar;
                for (const qint32 d : std::as_const(saidosSemMarca())) marcar << QString::number(d);
                db::Transaccao marca(*cn);
                if (!marca.ok()) cn->throwLastError();
                marcaImpressos(*cn, nomeTabela(Tabelas().Documento, "Documento"), QStringLiteral("IdDocumento"), marcar);
                if (!marca.Commit()) cn->throwLastError();
                saidosSemMarca().clear();
            }
            s.originais.clear();
            s.porMarcar.clear();
            if (!originais.isEmpty() && diario.marcado) diario.marcado(originais);
            return avisos + fimDeImpressao(def.Comando, def.CancelMsg, QStringLiteral("Fim de Impressão de Documentos Via DOS"));
        }
        return avisos;
    } catch (const std::exception& e) {
        // Its heading true of the cause: a queue that is there and stopped is not missing.
        const platform::Resultado f = db::falhaSob(e, QStringLiteral("LOCAL DE IMPRESSÃO NÃO ENCONTRADO"));
        return falha(platform::Resultado::falha(f.tipo(), SaidaRaw::TituloFalha(f.textoMotor(), f.texto()), f.textoMotor()));
    }
}

DiarioTrabalhos& Diario()
{
    static DiarioTrabalhos d;
    return d;
}

namespace {

// The claim's statement on its own: the mark stored only where none is; id is the diary's.
platform::ResultadoDe<bool> reserva(db::Connection& cn, const QString& id, const QString& sql, qint32 chave)
{
    DiarioTrabalhos& diario = Diario();
    const QStringList ids{id};
    // Noted first: a claim stored by a program killed before its answer is this sale point's.
    if (diario.aReservar)
        if (const platform::Resultado r = diario.aReservar(ids); !r) return r;
    const long long n = cn.Execute(sql, {qlonglong(chave)});
    if (n < 0) {
        const platform::Resultado f = cn.ultimaFalha();
        // The connection lost under it: the mark may be stored, so the claim stays this sale
        // point's (its next print or the next start prints the original).
        if (f.tipo() != platform::Falha::Incerta && !cn.Perdida() && diario.livre) diario.livre(ids);
        return db::falhaDe(f, QStringLiteral("Não foi possível marcar o documento como impresso: "));
    }
    if (n == 0 && diario.marcado) diario.marcado(ids);
    return n > 0;
}

} // namespace

platform::ResultadoDe<bool> ReservaOriginal(db::Connection& cn, qint32 documento)
{
    return reserva(cn, QString::number(documento),
                   QStringLiteral("UPDATE %1 SET PrintDoc = 1 WHERE IdDocumento = ? AND COALESCE(PrintDoc, 0) = 0").arg(nomeTabela(Tabelas().Documento, "Documento")),
                   documento);
}

platform::ResultadoDe<bool> ReservaOriginalCC(db::Connection& cn, qint32 idCC)
{
    return reserva(cn, QStringLiteral("cc%1").arg(idCC),
                   QStringLiteral("UPDATE %1 SET PrintDoc = 1, DataPrintDoc = %2 WHERE IdCC = ? AND COALESCE(PrintDoc, 0) = 0")
                       .arg(nomeTabela(Tabelas().CCorrente, "CCorrente"), DV2004RotinasBase::SQLData(QDate::currentDate())),
                   idCC);
}

namespace {
// The candidates of a run with whether each is marked printed.
platform::ResultadoDe<QList<std::pair<qint32, bool>>> candidatos(db::Connection& cn, const QString& sql, const QVariantList& valores)
{
    QList<std::pair<qint32, bool>> lidos;
    db::Recordset rs = cn.OpenRecordset(sql, valores);
    if (!rs.ok()) return db::falhaDe(cn.ultimaFalha(), QStringLiteral("Não foi possível marcar o documento como impresso: "));
    for (; !rs.Eof(); rs.MoveNext()) lidos.push_back({qint32(rs.Value(0).toLongLong()), rs.Value(1).toLongLong() != 0});
    return lidos;
}
bool devidoAqui(qint32 id, bool recibos)
{
    const DiarioTrabalhos& diario = Diario();
    return diario.devido && diario.devido(recibos ? -id : id);
}
// Whether this print holds the original of a document with that stored mark: an unmarked one
// once claimed (with no diary there is no claim to make: unmarked is the original), a marked
// one only when this sale point claimed it before and still owes it. Never a claim on a marked
// one: its claim lost would cross out what this sale point owes.
platform::ResultadoDe<bool> temOriginal(db::Connection& cn, qint32 id, bool impresso, bool recibos)
{
    if (impresso) return devidoAqui(id, recibos);
    if (!Diario().aReservar) return true;
    return recibos ? ReservaOriginalCC(cn, id) : ReservaOriginal(cn, id);
}
} // namespace

platform::ResultadoDe<QSet<qint32>> ReservaOriginais(db::Connection& cn, const QString& sql, const QVariantList& valores, bool recibos)
{
    const DiarioTrabalhos& diario = Diario();
    QSet<qint32> meus;
    if (!diario.aReservar && !diario.devido) return meus;
    const platform::ResultadoDe<QList<std::pair<qint32, bool>>> lidos = candidatos(cn, sql, valores);
    if (!lidos) return lidos.resultado();
    for (const auto& [id, impresso] : *lidos) {
        if (!impresso && !diario.aReservar) continue; // marked once out, as before
        const platform::ResultadoDe<bool> meu = temOriginal(cn, id, impresso, recibos);
        if (!meu) return meu.resultado();
        if (*meu) meus.insert(id);
    }
    return meus;
}

platform::ResultadoDe<QSet<qint32>> OriginaisPrevistos(db::Connection& cn, const QString& sql, const QVariantList& valores, bool recibos)
{
    const platform::ResultadoDe<QList<std::pair<qint32, bool>>> lidos = candidatos(cn, sql, valores);
    if (!lidos) return lidos.resultado();
    QSet<qint32> previstos;
    for (const auto& [id, impresso] : *lidos)
        if (!impresso || devidoAqui(id, recibos)) previstos.insert(id);
    return previstos;
}

platform::ResultadoDe<QStringList> ReservaDaJanela(db::Connection& cn, QList<qint32> ids, bool recibos, const QString& recusa)
{
    QStringList meus;
    if (ids.isEmpty()) return meus;
    std::sort(ids.begin(), ids.end());
    const QString tabela = recibos ? nomeTabela(Tabelas().CCorrente, "CCorrente") : nomeTabela(Tabelas().Documento, "Documento");
    const QString chave = recibos ? QStringLiteral("IdCC") : QStringLiteral("IdDocumento");
    const QString numero = recibos ? QStringLiteral("TxtNumDocCC") : QStringLiteral("TxtNumDocumento");
    QStringList lista;
    for (const qint32 id : std::as_const(ids)) lista << QString::number(id);
    // Their marks now, with their numbers for the refusal, in one read.
    db::Recordset rs = cn.OpenRecordset(
        QStringLiteral("SELECT %1, COALESCE(PrintDoc, 0), %2 FROM %3 WHERE %1 IN (%4)").arg(chave, numero, tabela, lista.join(u',')));
    if (!rs.ok()) return db::falhaDe(cn.ultimaFalha(), QStringLiteral("Não foi possível marcar o documento como impresso: "));
    QHash<qint32, std::pair<bool, QString>> lidos;
    for (; !rs.Eof(); rs.MoveNext()) lidos.insert(qint32(rs.Value(0).toLongLong()), {rs.Value(1).toLongLong() != 0, rs.Text(2).trimmed()});
    for (const qint32 id : std::as_const(ids)) {
        const auto [impresso, txt] = lidos.value(id, {false, QString()});
        const platform::ResultadoDe<bool> meu = temOriginal(cn, id, impresso, recibos);
        if (!meu) return meu.resultado();
        if (!*meu)
            return platform::Resultado::recusada(recusa.contains(QLatin1String("%1")) ? recusa.arg(txt.isEmpty() ? QString::number(id) : txt) : recusa);
        meus << (recibos ? QStringLiteral("cc%1").arg(id) : QString::number(id));
    }
    return meus;
}

platform::ResultadoDe<QStringList> EntregaDaJanela(db::Connection& cn, const QList<qint32>& ids, bool recibos, const QString& recusa)
{
    const platform::ResultadoDe<QStringList> meus = ReservaDaJanela(cn, ids, recibos, recusa);
    if (!meus || meus->isEmpty()) return meus;
    const DiarioTrabalhos& diario = Diario();
    if (diario.aEntregar)
        if (const platform::Resultado r = diario.aEntregar(*meus); !r) return r;
    return meus;
}

void ImpressaoDaJanela(report::Relatorio& rel, db::Connection& cn, std::vector<qint32> paginas, QSet<qint32> previstos, bool recibos,
                       std::function<platform::Resultado(int de, int ate)> marca)
{
    const auto primeiras = std::make_shared<QStringList>();
    rel.AEntregar = [&cn, paginas = std::move(paginas), previstos = std::move(previstos), recibos, primeiras](int de, int ate) -> platform::Resultado {
        primeiras->clear();
        QList<qint32> ids;
        for (int n = std::max(de, 1); n <= ate && n <= int(paginas.size()); ++n)
            if (const qint32 d = paginas[size_t(n - 1)]; previstos.contains(d) && !ids.contains(d)) ids << d;
        const platform::ResultadoDe<QStringList> meus = EntregaDaJanela(
            cn, ids, recibos,
            QStringLiteral("O documento %1 já foi impresso e estas páginas, feitas antes, dizem «Original». Para outra via, volte a pedi-lo na lista de documentos."));
        if (!meus) return meus.resultado();
        *primeiras = *meus;
        return platform::Resultado();
    };
    rel.Entregue = [primeiras](bool saiu) {
        const DiarioTrabalhos& diario = Diario();
        const auto& dito = saiu ? diario.saiu : diario.naoSaiu;
        if (!primeiras->isEmpty() && dito) dito(*primeiras);
    };
    rel.Impresso = [marca = std::move(marca), primeiras](int de, int ate) {
        const platform::Resultado r = marca(de, ate);
        const DiarioTrabalhos& diario = Diario();
        if (r && !primeiras->isEmpty() && diario.marcado) diario.marcado(*primeiras);
        return r;
    };
}

void AdiantaDocumentoDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modeloPedido)
{
    // Chosen as ImprimirDocumento chooses for a ticket.
    const QString modelo = modeloPedido.isEmpty() ? tipo.ModeloImpressao() : modeloPedido;
    db::Connection* cn = tipo.adoNum();
    if (modelo.left(3).toUpper() != u"DOS" || !cn || !cn->IsOpen()) return;
    QVariantList valores;
    const QString sql = ConsultaDocumentosDOS(tipo, filtro, valores, cn->engine());
    // Inside the document's unit the read goes with its commit.
    if (!cn->leComCommit(sql, valores)) cn->enviaSemEsperar(sql, valores);
}

impressao::Impressao ImprimirDocumento(const Cls2004Numeracao& tipo, const QString& filtro, qint16& tipoImp, const QString& ordem,
                       const QString& modeloPedido, const QString& impressora, bool docCC, const QString& deviceImpressao,
                       const QString& grupoMesa, qint16 paginaInicial, qint16 paginaFinal, QString& adressMail,
                       QString& ficheiro, bool controlo, qint32 docId, Currency valorFinal, bool abreMapa, bool fechaMapa,
                       qint16 nLinhas, bool& pageByPage)
{
    QString modelo = modeloPedido.isEmpty() ? tipo.ModeloImpressao() : modeloPedido;
    ClsImprimir& job = imprimir();
    // The job is the program's one: what this run gives it goes with the run.
    job.ImprimeOriginal = nullptr;
    struct Limpa {
        ClsImprimir& j;
        ~Limpa() { j.ImprimeOriginal = nullptr; }
    } limpa{job};
    // A document printed on tickets is previewed (or made a PDF) on its type's page map; the
    // preview's print key prints its tickets.
    const QString doTipo = tipo.ModeloImpressao().trimmed();
    if (tipoImp != 1 && modelo.left(3).toUpper() == u"DOS" && !doTipo.isEmpty() && doTipo.left(3).toUpper() != u"DOS") {
        if (tipoImp == 0 || tipoImp == 2)
            // Pressed in the preview's print dialog, which is on screen: told there.
            job.ImprimeOriginal = [tipo, filtro, talao = modelo, impressora, docCC, grupoMesa, valorFinal] {
                return impressao::Mostra(ImprimirDocumentoDOS(tipo, filtro, talao, impressora, docCC, grupoMesa, valorFinal, true, true));
            };
        modelo = doTipo;
    }
    job.Controlo = controlo;
    const QString tres = modelo.left(3).toUpper();
    if (tres == u"DOS" && tipoImp == 1)
        return ImprimirDocumentoDOS(tipo, filtro, modelo, impressora, docCC, grupoMesa, valorFinal, abreMapa, fechaMapa);
    if (tres == u"LIS" && platform::Val(modelo.mid(3)) > 0 && modelo.mid(3).trimmed().left(1).at(0).isDigit()) {
        // A listing that did not run printed nothing.
        return ImprimirDocumentoListagem(tipo, filtro, modelo, impressora, tipoImp);
    }
    job.AdoCn = tipo.adoNum();
    job.EntidadeTipo = tipo.TipoEntidade();
    job.Filtro = filtro;
    job.Modelo = modelo;
    job.DeviceImpressao = deviceImpressao;
    // A page job goes where the station's printer definition says, as its tickets do.
    job.Destino.clear();
    job.PastaDestino = pasta();
    const bool directa = tipoImp != 0 && tipoImp != 2 && tipoImp != 3 && tipoImp != 4;
    impressao::Avisos avisos;
    if (directa && deviceImpressao.trimmed().isEmpty() && !impressora.trimmed().isEmpty()) {
        clsCtrImp def;
        def.setPasta(pasta());
        const CargaImpressora carga = def.LoadImpressora(impressora.trimmed());
        if (!carga) return carga.resultado;
        avisos = carga.avisos;
        job.Destino = def.Printer;
    }
    job.email = false;
    job.DocPEmail = tipo.EmailPersonalizado();
    // Without the recipient's data the document still prints, unsigned.
    const platform::ResultadoDe<DadosEmail> dados = DadosEmailDocumento(tipo, docId);
    if (!dados) avisos << impressao::Aviso::erro(dados.resultado().texto(), dados.resultado().textoMotor());
    const DadosEmail d = dados ? *dados : DadosEmail{};
    const QString& assinado = d.ficheiroAssinado;
    bool assina = d.assina;
    if (!d.email.isEmpty()) adressMail = d.email;
    if (docCC) {
        job.nLinhas = nLinhas != -1 ? nLinhas : tipo.NumLinhasCC();
        job.nVias = tipo.NumViasCC();
    } else if (tipoImp != 3 && tipoImp != 4) {
        job.nLinhas = nLinhas != -1 ? nLinhas : tipo.NumLinhas();
        job.nVias = tipo.NumVias();
    } else {
        job.nLinhas = nLinhas != -1 ? nLinhas : tipo.NumLinhasMail();
        job.nVias = tipo.NumViasMail();
        job.email = true;
        job.DocID = docId;
        pageByPage = false;
        if (docId == 0) tipoImp = 0;
    }
    // A page print: what the type's print rules said of a direct print goes with the notices.
    auto corre = [&]() -> platform::Resultado {
        const platform::ResultadoDe<QStringList> r = job.PreparaImpressao(tipo.LinhaDupla());
        if (r && !r->isEmpty()) avisos << impressao::Aviso::informacao(r->join(QStringLiteral("\r\n")), QStringLiteral("Imprimir"), 2);
        return r.resultado();
    };
    if (pageByPage) {
        const qint16 primeira = paginaInicial < 1 ? 1 : paginaInicial;
        qint16 ultima = paginaFinal < 1 ? tipo.NumVias() : paginaFinal;
        if (ultima > tipo.NumVias()) ultima = tipo.NumVias();
        // Every copy asked must have printed for the document to be told printed. A copy's
        // failure is told before the next copy is asked for; the last one's is the answer.
        platform::Resultado anterior, primeiraFalha;
        for (qint16 via = ultima; via >= primeira; --via) {
            if (via != ultima && job.EntreVias) job.EntreVias(anterior);
            job.PaginaInicial = job.PaginaFinal = via;
            job.Ficheiro = ficheiro;
            job.AdressMail = adressMail;
            job.Ordem = ordem;
            job.TipoDocumento = tipo.IdTipoDoc();
            job.Tipo = tipoImp;
            anterior = corre();
            if (anterior) continue;
            if (primeiraFalha) primeiraFalha = anterior;
            if (anterior.tipo() == platform::Falha::Cancelada) break; // the user stopped the copies too
        }
        if (!anterior) return anterior;
        // An earlier copy's failure, told between the copies.
        if (!primeiraFalha) return job.EntreVias ? platform::Resultado::falha(primeiraFalha.tipo(), {}) : primeiraFalha;
        return avisos;
    }
    job.PaginaInicial = paginaInicial;
    job.PaginaFinal = paginaFinal;
    job.Ficheiro = ficheiro;
    job.AdressMail = adressMail;
    if ((tipoImp == 3 || tipoImp == 4) && docId >= 1 && !assinado.isEmpty() && QFile::exists(assinado)) {
        // The signed PDF made before is used again: no layout run, no new signature.
        ficheiro = assinado;
        assina = false;
    } else {
        job.Ordem = ordem;
        job.TipoDocumento = tipo.IdTipoDoc();
        job.Tipo = tipoImp;
        // A print step that failed or was cancelled printed nothing and wrote no file: an
        // older one of the same name is not the document.
        if (const platform::Resultado r = corre(); !r) return r;
        ficheiro = job.Ficheiro;
    }
    if (tipoImp == 3 || tipoImp == 4) {
        bool assinadoAgora = false;
        if (assina) {
            const impressao::Relato r = ClsImprimir::AssinaFicheiro(ficheiro, 0, docId, kDorvamelix);
            assinadoAgora = r.ok();
            avisos << r.avisos;
        }
        // A PDF for e-mail opens in the PDF viewer, from which it is sent.
        if (tipoImp == 3 && job.MostraPdf && QFile::exists(ficheiro))
            job.MostraPdf({ficheiro, adressMail, tipo.EmailCC(), tipo.EmailBCC(), docId, 0, tipo.adoNum(), tipo.EmailPersonalizado(),
                           assinadoAgora || (!assinado.isEmpty() && ficheiro == assinado)});
        else if (tipoImp == 3 && job.MostraPdf)
            avisos << impressao::Aviso::informacao(QStringLiteral("O ficheiro PDF do documento não foi criado:\n") + ficheiro, kDorvamelix);
        else if (tipoImp == 3)
            avisos << impressao::Aviso::informacao(QStringLiteral("O envio de PDF não está disponível neste posto."), kDorvamelix);
    }
    return avisos;
}

// ---- current-account documents

impressao::Impressao ImprimirDocumentoCC(const Cls2004Numeracao& tipo, const QString& filtro, qint16 tipoImp, const QString& ordem,
                                         const QString& modeloPedido, QString& impressora, qint16 paginaInicial, qint16 paginaFinal,
                                         const QString& email, QString& ficheiro, qint16 controlo, qint32 docId)
{
    const QString modelo = modeloPedido.isEmpty() ? tipo.ModeloImpCC() : modeloPedido;
    if (tipoImp == 1 && modelo.left(5).toUpper() == u"DOSCC") return ImprimirDocumentoCCDOS(tipo, filtro, modelo, impressora);
    clsImpCC& cc = impCC();
    cc.TipoDocumento = tipo.IdTipoDoc();
    cc.Controlo = controlo;
    cc.PaginaInicial = paginaInicial;
    cc.PaginaFinal = paginaFinal;
    cc.email = tipoImp == 3 || tipoImp == 4;
    cc.AdressMail = email;
    cc.Ficheiro = ficheiro;
    // A page job goes where the station's printer definition says, as the documents' do; a
    // printer name without a definition is the map's queue.
    cc.Destino.clear();
    cc.PastaDestino = pasta();
    const bool directa = tipoImp != 0 && tipoImp != 3 && tipoImp != 4;
    impressao::Avisos avisos;
    if (directa && !impressora.trimmed().isEmpty() && QFileInfo::exists(QDir(pasta()).filePath(impressora.trimmed() + QStringLiteral(".txt")))) {
        clsCtrImp def;
        def.setPasta(pasta());
        const CargaImpressora carga = def.LoadImpressora(impressora.trimmed());
        if (!carga) return carga.resultado;
        avisos = carga.avisos;
        cc.Destino = def.Printer;
    }
    impressao::Impressao r = cc.ImprimirDocumentoCC(tipo, filtro, tipoImp, ordem, modelo, impressora, docId);
    ficheiro = cc.Ficheiro;
    if (!r || avisos.isEmpty()) return r;
    return avisos + *r;
}

impressao::Impressao ImprimirDocumentoCCDOS(const Cls2004Numeracao& tipo, const QString& filtro, const QString& modelo, QString& impressora)
{
    SaidaImpressao saida;
    try {
        if (impressora.isEmpty()) impressora = modelo;
        clsCtrImp def;
        def.setPasta(pasta());
        // A definition that does not load leaves the defaults: the print goes on, its boxes first.
        const CargaImpressora carga = def.LoadImpressora(impressora);
        const qint16 vias = tipo.NumViasCC();
        if (def.Printer.trimmed().isEmpty()) def.Printer = SaidaImpressao::DestinoPorDefeito();
        const QString destino = def.Printer;
        const auto& t = Tabelas();
        const QString ent = tipo.TipoEntidade() == 1 ? nomeTabela(t.Cliente, "Cliente")
                          : tipo.TipoEntidade() == 0 ? nomeTabela(t.Entidade, "Entidade") : nomeTabela(t.Fornecedor, "Fornecedor");
        std::unique_ptr<db::Connection> cn = ligacaoPropria();
        ClsImpDosCC p;
        p.AdoCn = cn.get();
        p.Impressora = &def;
        p.DocTipo = &tipo;
        p.DocModelo = modelo;
        p.Saida = &saida;
        p.Pasta = pasta();
        const QString chave = impressao::sqlChaveAssinatura(cn->engine(), QStringLiteral("BaseCC"));
        const QString sql = (QStringLiteral(
            "SELECT BaseCC.*, BaseEnt.CodEntidade, BaseTipo.DesTipoDoc, BaseTipo.CodTipoDoc, BaseTipo.DescFimDoc, "
            "ABS(M.CreMovConta - M.DebMovConta) AS ValorNoBanco, CB.CodContaB, CB.DescContaB, %1 AS ChaveDoc, "
            // A general receipt (SAF-T 9) is left unsigned by the rules: it names the certified program alone.
            "CASE WHEN ") + db::sqlAssinado(cn->engine(), QStringLiteral("BaseCC")) + QStringLiteral(" THEN %1 || '-' || %2 WHEN BaseTipo.SAFTTipoDoc = 9 THEN %2 ELSE '' END "
            "AS Certificado, "
            "BaseTipo.SAFTTipoDoc, M.DescMovInterno, M.NumDocInterno, COALESCE(BaseCC.ATCUD, '') AS ATCUD "
            "FROM %3 BaseCC LEFT JOIN %4 BaseEnt ON BaseCC.IdEntidade = BaseEnt.IdEntidade "
            "LEFT JOIN %5 BaseTipo ON BaseCC.IdTipoDocCC = BaseTipo.IdTipoDoc "
            "LEFT JOIN %6 M ON BaseCC.IdCC = M.IdMovCC LEFT JOIN %7 CB ON M.IdMovConta = CB.IdContaB "
            "WHERE BaseCC.TipoEntidadeCC = %8 AND (%9) ORDER BY BaseCC.TxtNumDocCC"))
            .arg(chave, DV2004RotinasBase::SQLTexto(config::empresa().CertificadoMapa()), nomeTabela(t.CCorrente, "CCorrente"), ent,
                 nomeTabela(t.TipoDocumento, "TipoDocumento"), nomeTabela(t.MovimentoContaB, "MovimentoContaB"),
                 nomeTabela(t.Contabanco, "Contabanco"))
            .arg(tipo.TipoEntidade())
            .arg(filtro);
        const db::Recordset r = cn->Query(sql);
        if (r.Eof()) return platform::Resultado::recusada(QStringLiteral("Intervalo s/ Documentos para imprimir."));
        saida.Abre(destino, pasta());
        saida.Escreve(def.Reset);
        // Claimed as a sales document's first print is (with no diary, marked once out, as before).
        DiarioTrabalhos& diario = Diario();
        const bool reservar = bool(diario.aReservar);
        QStringList impressos, originais, reservados;
        for (db::Recordset l = r; !l.Eof(); l.MoveNext()) {
            auto txt = [&](const char* n) { return impTexto(l, n).trimmed(); };
            const qint32 id = qint32(impNumero(l, "IdCC"));
            const QString chaveDiario = QStringLiteral("cc%1").arg(id);
            p.SegundaVia = impNumero(l, "PrintDoc") != 0;
            // A receipt paid by several movements comes once for each: its claim made once.
            if (originais.contains(chaveDiario)) {
                p.SegundaVia = false;
            } else if (!p.SegundaVia && reservar) {
                const platform::ResultadoDe<bool> meu = ReservaOriginalCC(*cn, id);
                if (!meu) {
                    saida.Descarta();
                    return impressao::Impressao(meu.resultado(), carga.avisos);
                }
                p.SegundaVia = !*meu;
                if (*meu) reservados << QString::number(id);
            } else if (p.SegundaVia && diario.devido && diario.devido(-id)) {
                // Its original claimed here and never out (refused, or left by a kill).
                p.SegundaVia = false;
            }
            p.EntID = qint32(impNumero(l, "IdEntidade"));
            p.EntCodigo = txt("CodEntidade");
            p.EntNome = txt("NomeEntidade");
            p.EntMorada = txt("MoraEntidade");
            p.EntLocal = txt("LocaEntidade");
            p.EntCpostal = txt("CPostalEntidade");
            p.EntContribuinte = txt("NCtrEntidade");
            p.DocID = qint32(impNumero(l, "IdCC"));
            p.DocTexto = txt("TxtNumDocCC");
            p.DocEmissao = txt("DatEmiDocCC");
            p.DocVencimento = txt("DatVencDocCC");
            p.DocRefExterna = txt("RefExternaCC");
            p.DocRefInterna = txt("RefInternaCC");
            p.DocObs = txt("ObsDocCC");
            p.DocTotal = impMoeda(l, "ValorDebCC");
            if (p.DocTotal.isZero()) p.DocTotal = impMoeda(l, "ValorCreCC");
            p.DocValorIva = Currency::fromDouble(ResumoIvaDocumentoCC(p.DocID, *cn, p.DocIva(), 1));
            p.DocMercadoria = p.DocTotal - p.DocValorIva;
            p.DocRegularizado = p.DocDescontos = Currency();
            p.DocRetencao = impMoeda(l, "ValorRetidoCC");
            p.DocBancoCodigo = txt("CodContaB");
            p.DocBancoDesc = txt("DescContaB");
            p.DocBancoNum = txt("NumDocInterno");
            p.DocBancoObs = txt("DescMovInterno");
            p.DocBancoValor = impMoeda(l, "ValorNoBanco");
            p.SAFT_Chave = txt("ChaveDoc");
            const long saft = impNumero(l, "SAFTTipoDoc");
            p.SAFT_Certificado = txt("Certificado") + (saft == 12 || saft == 13 ? QStringLiteral(" - Este documento não serve de factura") : QString());
            p.ATCUD = txt("ATCUD");
            p.RstDoc = &l;
            for (qint16 via = 1; via <= vias; ++via) p.ImprimePaginaDocCC(via);
            if (!reservados.contains(QString::number(p.DocID))) impressos << QString::number(p.DocID);
            if (!p.SegundaVia && !originais.contains(chaveDiario)) originais << chaveDiario;
        }
        // Its first prints noted as a sales document's are, so a kill while the job goes out
        // leaves the next start what it needs to ask whether they came out.
        if (!originais.isEmpty() && diario.aEntregar)
            if (const platform::Resultado e = diario.aEntregar(originais); !e) {
                saida.Descarta();
                return impressao::Impressao(e, carga.avisos);
            }
        try {
            saida.Fecha();
        } catch (...) {
            if (!originais.isEmpty() && diario.naoSaiu) diario.naoSaiu(originais);
            throw;
        }
        if (!originais.isEmpty() && diario.saiu) diario.saiu(originais);
        // Marked once the job reached the printer (the claimed ones already are).
        marcaImpressos(*cn, nomeTabela(t.CCorrente, "CCorrente"), QStringLiteral("IdCC"), impressos,
                       QStringLiteral(", DataPrintDoc = ") + DV2004RotinasBase::SQLData(QDate::currentDate()));
        if (!originais.isEmpty() && diario.marcado) diario.marcado(originais);
        return carga.avisos + fimDeImpressao(def.Comando, def.CancelMsg, QStringLiteral("Fim de Impressão de Documentos Via DOS"));
    } catch (const std::exception& e) {
        saida.Descarta();
        return db::falhaSob(e, QStringLiteral("FALHA AO IMPRIMIR Documento"));
    }
}

// ---- cash movements

impressao::Impressao ImprimirMovimentosCaixa(const QString& movimentos, qint32 sessao, const QString& modelo, const QString& impressora,
                                             const impressao::Repetir& repetir)
{
    const QString falhaEscrita = QStringLiteral("ERRO AO ESCREVER NA IMPRESSORA");
    clsCtrImp def;
    def.setPasta(pasta());
    std::unique_ptr<db::Connection> cn;
    clsImpDos p;
    QString destino;
    // A definition that does not load leaves the defaults: the print goes on, its boxes first.
    const CargaImpressora carga = def.LoadImpressora(impressora);
    try {
        destino = SaidaImpressao::Destino(def.Printer);
        cn = ligacaoPropria();
        p.AdoCn = cn.get();
        p.Impressora = &def;
        p.Modelo = modelo;
        p.Pasta = pasta();
    } catch (const std::exception& e) {
        // Without a connection there is nothing to retry.
        return db::falhaSob(e, falhaEscrita);
    }
    // Movement ids come from the callers as a list of numbers; anything else is refused.
    QStringList ids;
    for (const QString& id : movimentos.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong n = id.trimmed().toLongLong(&ok);
        if (!ok) return platform::Resultado::falha(platform::Falha::Recusada, falhaEscrita, QStringLiteral("Movimento inválido: %1").arg(id.trimmed()));
        ids << QString::number(n);
    }
    const auto& t = Tabelas();
    for (;;) {
        SaidaImpressao saida;
        try {
            QString cond = QStringLiteral("BM.IdSessao = %1").arg(sessao);
            if (!ids.isEmpty()) cond = QStringLiteral("BM.IdMovBanco IN (%1) AND ").arg(ids.join(u',')) + cond;
            const db::Recordset r = cn->Query(QStringLiteral(
                "SELECT CC.CodContaB, CC.DescContaB, BM.*, BD.TxtNumDocCC, S.NSeqSessao, S.DtIniSessao, S.HrIniSessao, S.HrFimSessao, "
                "S.UserAbtSessao, S.UserFchSessao FROM %1 BM LEFT JOIN %2 BD ON BM.IdMovCC = BD.IdCC "
                "LEFT JOIN Sessao S ON BM.IdSessao = S.IdSessao LEFT JOIN %3 CC ON BM.IdMovConta = CC.IdContaB "
                "WHERE %4 ORDER BY BM.IdMovBanco")
                .arg(nomeTabela(t.MovimentoContaB, "MovimentoContaB"), nomeTabela(t.CCorrente, "CCorrente"), nomeTabela(t.Contabanco, "Contabanco"), cond));
            if (r.Eof()) return platform::Resultado::recusada(QStringLiteral("Intervalo s/ Movimentos para imprimir."));
            saida.Abre(destino, pasta());
            saida.Escreve(def.Reset);
            p.Saida = &saida;
            p.RSDoc = &r;
            p.IdDocumento = sessao;
            p.IDEntidade = QString::number(impNumero(r, "IdMovConta"));
            p.setFiltroMov(movimentos);
            // A receipt that failed sends nothing.
            if (const impressao::Impressao recibo = p.ImprimeReciboCaixa(); !recibo) {
                saida.Descarta();
                return recibo.depoisDe(carga.avisos);
            }
            saida.Fecha();
            return carga.avisos + fimDeImpressao(def.Comando, def.CancelMsg, QStringLiteral("Fim de Impressão de Movimentos Via DOS"));
        } catch (const std::exception& e) {
            saida.Descarta();
            const auto* vb = dynamic_cast<const platform::VbError*>(&e);
            // The printer's definition named before the cause (which names the queue or path):
            // the operator reads which printer failed and why.
            const QString motivo = QStringLiteral("Impressora %1: %2").arg(impressora, vb ? vb->description() : QString::fromStdString(e.what()));
            // The reason goes to the error log; the operator is asked whether to try again.
            DV2004RotinasBase::GravaLogErro(falhaEscrita, vb ? vb->number() : 0, motivo);
            const platform::Resultado f = platform::Resultado::falha(platform::Falha::Motor, falhaEscrita, motivo);
            if (!repetir) return f;
            // Asked already: nothing more to tell.
            if (!repetir(f)) return platform::Resultado::falha(platform::Falha::Motor, {});
        }
    }
}

} // namespace Brel2004Rotinas
