#pragma once
#include "platform/Currency.h"

#include <QString>
#include <array>

namespace db { class Connection; class Recordset; }
class Cls2004Numeracao;
class clsCtrImp;
class SaidaImpressao;

// The text-mode document printer: the text drivers of commercial documents and of cash
// movements fill it with one document (or a till session's movements) and let it write the
// copies from the model's ".pcf" template into the run's output. The record and the calls
// are here; the template layouts themselves are not built yet: both calls throw
// platform::VbError 445 saying so, so a driver sends nothing and marks nothing.
class clsImpDos {
public:
    // run
    db::Connection* AdoCn = nullptr;
    clsCtrImp* Impressora = nullptr;
    const Cls2004Numeracao* TipoDoc = nullptr;
    QString Modelo;
    bool AbreMapa = false, FechaMapa = false;
    Currency ValorFinal;
    qint16 LinhasPagina = 0;
    QString GrupoMesa;
    SaidaImpressao* Saida = nullptr; // the run's output (borrowed)

    // document record
    const db::Recordset* RSDoc = nullptr;
    qint32 IdDocumento = 0, NumeroOrdem = 0;
    QString Numero, NumeroDoc, TxtDoc, ImpDoc, CodDoc, DescDoc, ObsDoc;
    qint16 Estado = 0;
    QString Armazem, User;
    qint16 MoedaDocumento = 0;
    QString FiltroMov;

    // entity
    qint32 EntidadeID = 0;
    QString IDEntidade, NumEntidade, NomeEntidade, MoradaEntidade, LocaEntidade, CodPostEntidade, ContribEntidade,
        TeleEntidade, ClasseEnt;
    Currency Seguro;
    bool SeguroTem = false;

    // dates and transport
    QString DataEmissao, DataVenc;
    std::array<QString, 2> DataDisp;
    QString DataCarga, HoraCarga, LCarga, DataDescarga, HoraDescarga, LDescarga, transporte, CondPagamento, Vendedor,
        RefExterna, RefInterna, Observacoes;

    // amounts
    Currency ValorIliquido, ValorLiquido, TotIva, vDescontos, TotalDoc;
    Currency ValorIliquidoMd, ValorLiquidoMd, TotIvaMd, VDescontosMd, TotalDocMd;
    std::array<qint16, 4> IVA{};                 // IVA1 to IVA4
    std::array<Currency, 4> TotalIVA, IncIva;     // TotalIVA1.., IncIva1..
    std::array<Currency, 4> TotalIvaMd, IncIvaMd;
    Currency Peso, Area, Volume;
    Currency VDescFinanceiro, VDescComercial, VIvaFinanceiro, vTotalDescFin, vTotalPagar;

    // legal
    bool DocAssinatura = false, DocGuia = false, DocInterno = false, DocExterno = false;
    bool ATChave = false, ATMsg = false, ATNumCert = false, ATDocExt = false, ATDocInt = false;
    QString SAFT_Chave, SAFT_Certificado, ATCUD;
    bool CtrPrint = false;

    // tax-free and fuel tax
    bool TaxFreeOn = false;
    Currency TaxFreeValor, TaxFreeTDoc;
    bool UsaNCombustivel = false;

    bool Concluido = false;

    void ImprimePaginasDocumento(qint16 via, qint16 vias);
    void ImprimeReciboCaixa();
};
