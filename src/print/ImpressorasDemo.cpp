#include "print/ImpressorasDemo.h"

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
    "PRINTER=talao.prn\r\n";

const char* kCozinha =
    "/* Impressora da cozinha (ESC/POS) */\r\n"
    "TOPO=1\r\n"
    "LARGO=027 033 048\r\n"
    "FIMLARGO=027 033 000\r\n"
    "CORTE=029 086 066 000\r\n"
    "CANCELMSG=1\r\n"
    "PRINTER=cozinha.prn\r\n";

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

bool escreve(const QDir& dir, const QString& nome, const char* texto, QString* erro)
{
    const QString caminho = dir.absoluteFilePath(nome);
    if (QFileInfo::exists(caminho)) return true;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(platform::TextFile::encode(QString::fromUtf8(texto))) < 0) {
        if (erro) *erro = QStringLiteral("%1: %2").arg(caminho, f.errorString());
        return false;
    }
    return true;
}

} // namespace

bool Escrever(const QString& pasta, QString* erro)
{
    const QDir dir(pasta);
    return escreve(dir, QStringLiteral("TALAO80.txt"), kTalao, erro) && escreve(dir, QStringLiteral("DOSCOZINHA.txt"), kCozinha, erro)
        && escreve(dir, QStringLiteral("DOSCOZINHA.pcf"), kCozinhaModelo, erro)
        && escreve(dir, QStringLiteral("DOSCCREC.txt"), kTalao, erro) && escreve(dir, QStringLiteral("DOSCCREC.pcf"), kRecibo, erro);
}

} // namespace ImpressorasDemo
