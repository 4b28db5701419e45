#include "config/PostoDemo.h"

#include "config/clsPostoVenda.h"

#include <QDir>

namespace PostoDemo {

bool EscreverConfiguracaoDemo(const QString& pasta, QString* erro)
{
    clsPostoVenda p;
    p.setPasta(pasta);
    p.setIndiceConfig(0);

    // Printer definitions of the demo folder (TALAO80.txt, DOSCOZINHA.txt): each names the
    // file its tickets go to (talao.prn, cozinha.prn).
    const QString talao = QStringLiteral("TALAO80");
    const QString cozinha = QStringLiteral("DOSCOZINHA");

    // Document slots: 0 main sale document, 1-8 additional ones, 11 table consultation.
    const struct {
        int slot;
        const char* codigo;
        const char* modelo;
    } docs[] = {{0, "FS", "DOSFS"}, {1, "FT", "DOSFT"}, {2, "FR", "DOSFR"}, {3, "NC", "DOSNC"}, {11, "CM", "DOSCM"}};
    for (const auto& d : docs) {
        p.setTipoDocCodigo(d.slot, QString::fromLatin1(d.codigo));
        p.setTipoDocModelo(d.slot, QString::fromLatin1(d.modelo));
        p.setTipoDocImprimir(d.slot, talao);
        p.setTipoDocPrint(d.slot, true);
    }
    p.setEntidadeCodigo(QStringLiteral("CF"));
    p.setArmazemCodigo(QStringLiteral("A1"));
    p.setTipoPreco(0);
    p.setStockNegativo(0);
    p.setCaixaCodigo(QStringLiteral("CX1"));
    p.setCaixaCentralCodigo(QStringLiteral("CXC"));
    const char* pagamentos[] = {"NUM", "MB", "CC", "CHQ", "TRF", "VAL"};
    for (int i = 0; i <= 5; ++i)
        p.setPagamentoCod(i, QString::fromLatin1(pagamentos[i]));
    p.setAbtCaixaCodigo(QStringLiteral("ABT"));
    p.setFchCaixaCodigo(QStringLiteral("FCH"));
    p.setRefCaixaCodigo(QStringLiteral("REF"));
    p.setTrcCaixaCodigo(QStringLiteral("TRC"));
    p.setSgrCaixaCodigo(QStringLiteral("SGR"));
    p.setCmpCaixaCodigo(QStringLiteral("CMP"));
    p.setCategoriaCodigo(QStringLiteral("VEN"));
    p.setCCustoCodigo(QStringLiteral("LOJA"));

    // Printers: the ticket printer for the till prints, the kitchen printer for orders.
    p.setModeloSenha(QStringLiteral("DOSSENHA"));
    p.setImprimirSenha(cozinha);
    for (int i = 1; i <= 10; ++i)
        p.setModeloLocal(i, QStringLiteral("DOSCOZINHA"));
    p.setModeloMovimento(QStringLiteral("DOSMOVCX"));
    p.setModeloResumo(QStringLiteral("DOSRESUMO"));
    p.setModeloAbertura(QStringLiteral("DOSABERTURA"));
    p.setModeloFecho(QStringLiteral("DOSFECHO"));
    for (auto set : {&clsPostoVenda::setImprimirMovimento, &clsPostoVenda::setImprimirResumo,
                     &clsPostoVenda::setImprimirAbertura, &clsPostoVenda::setImprimirFecho,
                     &clsPostoVenda::setBtTotalImprimir, &clsPostoVenda::setReciboImpressora,
                     &clsPostoVenda::setTrocaImpressora})
        (p.*set)(talao);
    p.setBTTotalModelo(QStringLiteral("DOSCONTA"));

    // Touch panels: the default colour table, readable fonts, 5 x 5 product and table pages.
    const QString letra = QStringLiteral("DejaVu Sans");
    const float tamanhos[] = {11, 12, 10};
    for (int i = 0; i <= 2; ++i) {
        p.setLetraNome(i, letra);
        p.setLetraSize(i, tamanhos[i]);
        p.setLetraBold(i, i != 2);
    }
    p.setProdutoLinhas(5);
    p.setProdutoColunas(5);
    p.setMesaLinhas(5);
    p.setMesaColunas(5);
    p.setContorno(0, 2);
    p.setContorno(1, 2);
    p.setContorno(2, 2);
    p.setAtalhos(true);
    p.setAtalhoLinhas(8);
    p.setAtalhoLargura(1800);
    p.setUsaMesas(true);
    p.setUsaPedidos(true);
    p.setMesaValor(true);
    p.setIgnoraFechocaixa(false);

    if (!p.EscreveDadosCFG()) {
        if (erro)
            *erro = p.MsgErro();
        return false;
    }
    return true;
}

} // namespace PostoDemo
