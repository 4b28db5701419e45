#include "print/ImpressorasDemo.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ImpressorasDemo {

namespace {

// ESC/POS: ESC @ reset, ESC ! n print modes, ESC E bold, GS V cut, ESC p drawer pulse.
const char* kTalao =
    "/* Impressora de talões 80 mm (ESC/POS) */\r\n"
    "RESET=027 064\r\n"
    "RESETOFF=0\r\n"
    "NORMAL=027 033 000\r\n"
    "COND=027 033 001\r\n"
    "FIMCOND=027 033 000\r\n"
    "LARGO=027 033 032\r\n"
    "FIMLARGO=027 033 000\r\n"
    "DALTURA=027 033 016\r\n"
    "BOLD=027 069 001\r\n"
    "ESP1=027 069 000\r\n"
    "SALTO=010 010 010\r\n"
    "CORTE=029 086 066 000\r\n"
    "GAVETA=027 112 000 025 250\r\n"
    "MODELQR=1\r\n"
    "ECLEVEL=1\r\n"
    "CANCELMSG=1\r\n"
    "PRINTER=impressoes/talao/\r\n";

const char* kCozinha =
    "/* Impressora da cozinha (ESC/POS) */\r\n"
    "TOPO=1\r\n"
    "LARGO=027 033 048\r\n"
    "FIMLARGO=027 033 000\r\n"
    "CORTE=029 086 066 000\r\n"
    "CANCELMSG=1\r\n"
    "PRINTER=impressoes/cozinha/\r\n";

// Full-page jobs (the A4 layouts): a numbered PDF each, so the demo needs no printer.
const char* kA4 =
    "/* Impressora de páginas A4: cada trabalho um PDF numerado de impressoes/a4/ */\r\n"
    "/* Para papel: PRINTER=cups:<fila>; para a pré-visualização: PRINTER=visualizar */\r\n"
    "PRINTER=impressoes/a4/\r\n";

const char* kCozinhaModelo =
    "#MM:001\r\n"
    "#C0:«[LARGO]»MESA «C01:E:5» «C03:E:14»«[FIMLARGO]»\r\n"
    "#C1:PEDIDO «D01:E:10:dd-MM-yyyy» «H01:E:5» «C02:E:8»\r\n"
    "#C2:*** ANULAR *** «D01:E:10:dd-MM-yyyy» «H01:E:5» «C02:E:8»\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«[LARGO]»«V01:D:5:0.##» «L05:E:20»«[FIMLARGO]»\r\n"
    "#L0:      «L04:E:36»\r\n"
    "#R0:------------------------------------------\r\n"
    "#R0:\r\n"
    "#R0:\r\n"
    "#R0:«[CORTE]»\r\n";

// The table's bill on the ticket printer, read by the table-bill printer (kind 002).
const char* kContaMesa =
    "#MM:002\r\n"
    "#V0:1\r\n"
    "#C0:«[BOLD]»CONTA DA MESA «C01:E:10» «C03:E:12»«[ESP1]»\r\n"
    "#C0:«D01:E:10:dd-MM-yyyy» «H01:E:5» «C02:E:10»\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«V01:D:5:0.##» «L02:E:24» «V03:D:10:0.00»\r\n"
    "#R0:------------------------------------------\r\n"
    "#R0:TOTAL «T01:D:36:0.00»\r\n"
    "#R0:\r\n"
    "#R0:«[CORTE]»\r\n";

const char* kRecibo =
    "#MM:003\r\n"
    "#C0:«[BOLD]»«E01:C:42»«[ESP1]»\r\n"
    "#C0:«E03:C:42»\r\n"
    "#C0:«E05:C:42»\r\n"
    "#C0:NIF «E09:E:38»\r\n"
    "#C0:\r\n"
    "#C0:RECIBO «C01:E:20» «C30:D:14»\r\n"
    "#C0:Data «D01:E:10:dd-MM-yyyy» «C31:D:26»\r\n"
    "#C0:Cliente «C05:E:8» «C06:E:25»\r\n"
    "#C0:NIF «C10:E:15»\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«L01:E:3» «L03:E:16» «D03:E:10:dd-MM-yyyy» «V02:D:10:#,##0.00»\r\n"
    "#L1:    Pago «V04:D:10:#,##0.00»  Desconto «V03:D:10:#,##0.00»\r\n"
    "#L2:    Crédito «V08:D:10:#,##0.00»\r\n"
    "#R9:------------------------------------------\r\n"
    "#R9:Regularizado «T03:D:28:#,##0.00»\r\n"
    "#R9:Descontos «T04:D:31:#,##0.00»\r\n"
    "#R9:TOTAL «T01:D:35:#,##0.00»\r\n"
    "#R9:«T01:X:42:EUROS»\r\n"
    "#R9:\r\n"
    "#R9:«E13:C:4»\r\n"
    "#R9:«E11:E:42»\r\n"
    "#R9:\r\n"
    "#R9:\r\n"
    "#R9:«[CORTE]»\r\n";

// Sales tickets of 42 columns. The head and the lines are shared; each type adds its own. A
// line prints its quantity at its price with VAT, then what its discounts take off: the amounts on the
// right add up to the total. The quantity in the demo company's quantity mask, three
// decimals, as the sale screen showed it and the text page layouts print it: 0,200 kg, never "0,2".
const char* kVendaCabecalho =
    "#MM:005\r\n"
    "#C0:«[BOLD]»«E01:C:42»«[ESP1]»\r\n"
    "#C0:«E03:C:42»\r\n"
    "#C0:«E05:C:42»\r\n"
    "#C0:Contribuinte «E09:E:29»\r\n"
    "#C0:------------------------------------------\r\n"
    "#C0:«[BOLD]»«C01:E:28»«[ESP1]»«C30:D:14»\r\n"
    "#C0:Data «D01:E:10:dd-MM-yyyy»  Operador «C19:E:17»\r\n";

const char* kVendaLinhas =
    "#C0:------------------------------------------\r\n"
    "#C0:      Qt.       Preço IVA            Total\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«L02:E:42»\r\n"
    "#L1:«V01:D:9:#,##0.000» x «V23:D:9:#,##0.00» «V03:D:3:0»% «V21:D:15:#,##0.00»\r\n"
    "#L9:      Desconto«V22:D:28:-#,##0.00»\r\n"
    "#L6:«L02:E:24»«V09:D:18:#,##0.00»\r\n"
    "#R0:------------------------------------------\r\n"
    "#R9:«[BOLD]»TOTAL «T01:D:36:#,##0.00»«[ESP1]»\r\n"
    "#R9:Taxa         Base          IVA\r\n"
    "#R1:«I11:D:3»% «I21:D:12:#,##0.00» «I31:D:12:#,##0.00»\r\n"
    "#R2:«I12:D:3»% «I22:D:12:#,##0.00» «I32:D:12:#,##0.00»\r\n"
    "#R3:«I13:D:3»% «I23:D:12:#,##0.00» «I33:D:12:#,##0.00»\r\n"
    "#R4:«I14:D:3»% «I24:D:12:#,##0.00» «I34:D:12:#,##0.00»\r\n";

const char* kVendaFim =
    "#R9:\r\n"
    "#R9:«E13:C:4»\r\n"
    "#R9:«E11:E:42»\r\n"
    "#R8:(continua)\r\n"
    "#R0:\r\n"
    "#R0:\r\n"
    "#R0:«[CORTE]»\r\n";

QString modeloVenda(const char* cliente, const char* proprio)
{
    return QString::fromUtf8(kVendaCabecalho) + QString::fromUtf8(cliente) + QString::fromUtf8(kVendaLinhas) + QString::fromUtf8(proprio)
         + QString::fromUtf8(kVendaFim);
}

// Simplified invoice: the customer only when it is not the final consumer.
const char* kFSCliente =
    "#C5:Cliente «C03:E:34»\r\n"
    "#C5:NIF «C07:E:16»\r\n";
// Invoice and credit note: the customer always, with the address.
const char* kFTCliente =
    "#C0:Cliente «C02:E:8» «C03:E:25»\r\n"
    "#C0:        «C04:E:34»\r\n"
    "#C0:        «C06:E:34»\r\n"
    "#C0:NIF «C07:E:16»\r\n";
const char* kCMProprio = "";
const char* kFTProprio =
    "#R9:Vencimento «D02:E:10:dd-MM-yyyy»\r\n"
    "#R9:Pagamento «C14:E:32»\r\n";
// Sold and paid at once (simplified invoice, invoice-receipt): each payment as it was made, its
// kind and what was handed over, one a line in the order taken, then the change. The payments
// are the document's treasury movements or, once an annulment took them back, the copy it kept;
// the amounts are spelt from whole cents, which both engines reckon alike. One line: the editor
// joins a statement's lines with a blank of its own.
const char* kPagoProprio =
    "#R9:«A1:E:42»\r\n"
    "#R9:Troco «T11:D:36:#,##0.00»\r\n"
    "#A1:WITH P AS (SELECT COALESCE(T.DescTipoPagamento, '') AS D, M.IdMovBanco AS O, CAST(ROUND(M.TotalMov * 100) AS INTEGER) AS C"
    " FROM CCorrente X INNER JOIN MovimentoContaB M ON M.IdMovCC = X.IdCC"
    " LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = M.IdTipoMovInterno WHERE X.IdDocumento = ![D]"
    " UNION ALL SELECT COALESCE(T.DescTipoPagamento, ''), S.IdSacoTes, CAST(ROUND(S.TotalMov * 100) AS INTEGER)"
    " FROM SacoTes S LEFT JOIN TipoPagamento T ON T.IdTipoPagamento = S.IdTipoMovInterno WHERE S.IdDocumento = ![D]"
    " AND NOT EXISTS (SELECT 1 FROM CCorrente X INNER JOIN MovimentoContaB M ON M.IdMovCC = X.IdCC WHERE X.IdDocumento = ![D])),"
    " F AS (SELECT D, O, CASE WHEN C >= 100000 THEN CAST(C / 100000 AS TEXT) || '.' || SUBSTR(CAST(1000 + C / 100 % 1000 AS TEXT), 2)"
    " ELSE CAST(C / 100 AS TEXT) END || ',' || SUBSTR(CAST(100 + C % 100 AS TEXT), 2) AS V FROM P)"
    " SELECT 'Pago ' || SUBSTR(D || '                    ', 1, 20) || SUBSTR('                 ' || V, LENGTH(V) + 1) || chr(10)"
    " FROM F ORDER BY O\r\n";
// Credit note: the documents it credits (the lines' origin) and its reason's text, which the
// header does not carry: its external reference is the sale's account, not the reason.
const char* kNCProprio =
    "#R9:Origem «A1:E:35»\r\n"
    "#R9:Motivo «A2:E:35»\r\n"
    "#A1:SELECT DISTINCT TRIM(DescDocOrigem) || ' ' FROM LinhaDocumento WHERE IdDocumento = ![D] AND TRIM(DescDocOrigem) <> '' ORDER BY 1\r\n"
    "#A2:SELECT ObsInfoDoc FROM DocumentoInfo WHERE IdDoc = ![D] AND TpDoc = 0 AND TpInfoDoc = 0\r\n";

// Tickets of a sale, one a line: each goes to the counter with what it was sold for.
const char* kSenhas =
    "#MM:005\r\n"
    "#L0:«[LARGO]»«V01:D:4» «L02:E:16»«[FIMLARGO]»\r\n"
    "#L0:«C01:E:20» «D01:E:10:dd-MM-yyyy»\r\n"
    "#L0:\r\n"
    "#L0:«[CORTE]»\r\n";

// Till receipts (kind 004): opening, a cash movement, the session summary, the closing.
const char* kCaixaCabecalho =
    "#MM:004\r\n"
    "#C0:«[BOLD]»«E01:C:42»«[ESP1]»\r\n"
    "#C0:«E03:C:42»\r\n"
    "#C0:------------------------------------------\r\n";

const char* kAbertura =
    "#C0:«[BOLD]»ABERTURA DE CAIXA«[ESP1]» «C02:E:10» «C30:D:13»\r\n"
    "#C0:Sessão «N01:E:6:0» Data «D01:E:10:dd-MM-yyyy» «H01:E:5»\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«L02:E:28»«V03:D:14:#,##0.00»\r\n"
    "#R0:------------------------------------------\r\n"
    "#R0:Fundo de caixa«T03:D:28:#,##0.00»\r\n";

const char* kMovimento =
    "#C0:«[BOLD]»MOVIMENTO DE CAIXA«[ESP1]» «C02:E:10» «C30:D:12»\r\n"
    "#C0:Sessão «N01:E:6:0» Data «D03:E:10:dd-MM-yyyy»\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«L04:E:28» «L01:D:13»\r\n"
    "#L1:  Entrada«V01:D:33:#,##0.00»\r\n"
    "#L2:  Saída«V02:D:35:#,##0.00»\r\n"
    "#R0:------------------------------------------\r\n"
    "#R0:Saldo«T03:D:37:#,##0.00»\r\n"
    "#R0:\r\n"
    "#R0:Assinatura ______________________________\r\n";

// A movement's whole description ("Fecho 12 Cartão de crédito") beside its day and amount.
const char* kResumo =
    "#C0:«[BOLD]»RESUMO DA SESSÃO«[ESP1]» «C02:E:10» «C30:D:14»\r\n"
    "#C0:Sessão «N01:E:6:0» desde «D01:E:10:dd-MM-yyyy» «H01:E:5»\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«D03:E:5:dd-MM» «L04:E:26»«V03:D:10:#,##0.00»\r\n"
    "#R0:------------------------------------------\r\n"
    "#R0:Numerário  entradas«T04:D:22:#,##0.00»\r\n"
    "#R0:           saídas«T05:D:24:#,##0.00»\r\n"
    "#R0:           saldo«T06:D:25:#,##0.00»\r\n"
    "#R0:Outros valores saldo«T09:D:22:#,##0.00»\r\n"
    "#R0:TOTAL«T03:D:37:#,##0.00»\r\n";

const char* kFecho =
    "#C0:«[BOLD]»FECHO DE CAIXA«[ESP1]» «C02:E:10» «C30:D:16»\r\n"
    "#C0:Sessão «N01:E:6:0» «D01:E:10:dd-MM-yyyy» «H01:E:5» a «H02:E:5»\r\n"
    "#C0:------------------------------------------\r\n"
    "#L0:«L04:E:28»«V03:D:14:#,##0.00»\r\n"
    "#R0:------------------------------------------\r\n"
    "#R0:Numerário da sessão«T23:D:23:#,##0.00»\r\n"
    "#R0:Outros valores«T33:D:28:#,##0.00»\r\n"
    "#R0:Fecho«T03:D:37:#,##0.00»\r\n"
    "#R0:\r\n"
    "#R0:Assinatura ______________________________\r\n";

const char* kCaixaFim =
    "#R0:\r\n"
    "#R0:\r\n"
    "#R0:«[CORTE]»\r\n";

QString modeloCaixa(const char* proprio)
{
    return QString::fromUtf8(kCaixaCabecalho) + QString::fromUtf8(proprio) + QString::fromUtf8(kCaixaFim);
}

platform::Resultado escreve(const QDir& dir, const QString& nome, const QString& texto)
{
    const QString caminho = dir.absoluteFilePath(nome);
    if (QFileInfo::exists(caminho)) return {};
    QString erro;
    if (!platform::writeFile(caminho, platform::TextFile::encode(texto), &erro)) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

} // namespace

QString PastaTalao(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("impressoes/talao")); }
QString PastaCozinha(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("impressoes/cozinha")); }
QString PastaA4(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("impressoes/a4")); }

platform::Resultado Escrever(const QString& pasta)
{
    const QDir dir(pasta);
    auto u = [](const char* t) { return QString::fromUtf8(t); };
    const std::pair<const char*, QString> ficheiros[] = {
        {"TALAO80.txt", u(kTalao)},
        {"DOSCOZINHA.txt", u(kCozinha)},
        {"A4.txt", u(kA4)},
        {"DOSCOZINHA.pcf", u(kCozinhaModelo)},
        {"DOSCCREC.txt", u(kTalao)},
        {"DOSCCREC.pcf", u(kRecibo)},
        {"DOSFS.pcf", modeloVenda(kFSCliente, kPagoProprio)},
        {"DOSFT.pcf", modeloVenda(kFTCliente, kFTProprio)},
        {"DOSFR.pcf", modeloVenda(kFSCliente, kPagoProprio)},
        {"DOSNC.pcf", modeloVenda(kFTCliente, kNCProprio)},
        {"DOSCM.pcf", modeloVenda(kFSCliente, kCMProprio)},
        {"DOSCONTA.pcf", modeloVenda(kFSCliente, kPagoProprio)},
        {"DOSCONTAMESA.pcf", u(kContaMesa)},
        {"DOSSENHA.pcf", u(kSenhas)},
        {"DOSABERTURA.pcf", modeloCaixa(kAbertura)},
        {"DOSMOVCX.pcf", modeloCaixa(kMovimento)},
        {"DOSRESUMO.pcf", modeloCaixa(kResumo)},
        {"DOSFECHO.pcf", modeloCaixa(kFecho)},
    };
    for (const auto& [nome, texto] : ficheiros)
        if (platform::Resultado r = escreve(dir, QString::fromLatin1(nome), texto); !r) return r;
    return {};
}

} // namespace ImpressorasDemo
