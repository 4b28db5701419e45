/*
 * Pins down two text helpers: one turns a short format code into a number mask, the other replaces
 * tags in a text with company data. Both read process-wide objects, so each test copies the fields
 * it changes and puts them back at its end; otherwise later tests would see these values.
 */
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/RotinasEmpresa.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

using namespace DV2004RotinasBase;

TEST(FormatoPorCodigo, CodesBuildSectionedMasks)
{
    auto& cfg = config::configBase();
    auto& emp = config::empresa();
    const auto savedCfg = std::make_tuple(cfg.VendasFormato, cfg.QuantidadeFormato, cfg.PesoFormato, cfg.PercentagemFormato);
    const auto savedEmp = std::make_tuple(emp.MoedaBase, emp.LicencaMoedaSigla);
    cfg.VendasFormato = "#,##0.00";
    cfg.QuantidadeFormato = "0.000";
    cfg.PesoFormato = "0.00";
    cfg.PercentagemFormato = "0.0";
    emp.MoedaBase = 2;
    emp.LicencaMoedaSigla = "€";

    // Mask sections run positive;negative;zero, so a zero quantity prints as a blank. Codes match
    // whatever their case or outer blanks, and an unknown one comes back unchanged.
    EXPECT_EQ(FormatoPorCodigo("fqtn"), "0.000;-0.000; ");
    EXPECT_EQ(FormatoPorCodigo(" FPEN "), "0.00;-0.00; ");
    EXPECT_EQ(FormatoPorCodigo("FPET"), "FPET");
    EXPECT_EQ(FormatoPorCodigo("0.000"), "0.000");
    EXPECT_EQ(FormatoPorCodigo(""), "");
    EXPECT_EQ(FormatoPorCodigo("F%%0"), "0.0\"%\"; ;0.0\"%\"");
    EXPECT_EQ(platform::Format(1234.5, FormatoPorCodigo("FMT")), "1.234,50 €");
    EXPECT_EQ(platform::Format(12.5, FormatoPorCodigo("FV")), "12,50");
    // FV blanks both negatives and zero, FVN keeps the negative, and FV0 keeps the zero but still
    // blanks negatives.
    EXPECT_EQ(platform::Format(-12.5, FormatoPorCodigo("FV")), " ");
    EXPECT_EQ(platform::Format(0.0, FormatoPorCodigo("FV")), " ");
    EXPECT_EQ(platform::Format(-12.5, FormatoPorCodigo("FVN")), "-12,50");
    EXPECT_EQ(platform::Format(0.0, FormatoPorCodigo("FV0")), "0,00");
    EXPECT_EQ(platform::Format(-12.5, FormatoPorCodigo("FV0")), " ");
    EXPECT_EQ(platform::Format(-12.5, FormatoPorCodigo("FVT")), "-12,50");
    emp.MoedaBase = 1;
    EXPECT_EQ(FormatoPorCodigo("FMT"), "#,##0.00\" PTE\"");

    std::tie(cfg.VendasFormato, cfg.QuantidadeFormato, cfg.PesoFormato, cfg.PercentagemFormato) = savedCfg;
    std::tie(emp.MoedaBase, emp.LicencaMoedaSigla) = savedEmp;
}

TEST(SubstituiDadosEmpresa, TagsInOrder)
{
    auto& e = config::empresa();
    const auto saved = std::make_tuple(e.AppEmpresa, e.EmpresaMorada, e.EmpresaCPostal, e.EmpresaLocalidade, e.EmpresaObs,
                                       e.EmpresaCapitalSocial, e.EmpresaConservatoria, e.EmpresaNCtr(), e.EmpresaTelefones);
    e.AppEmpresa = " Loja Exemplo ";
    e.EmpresaMorada = "Rua A";
    e.EmpresaCPostal = "1000-001";
    e.EmpresaLocalidade = "Lisboa";
    e.EmpresaObs = "obs $M";
    e.EmpresaCapitalSocial = "5000";
    e.EmpresaConservatoria = "CRC";
    e.setEmpresaNCtr("509999990");
    e.EmpresaTelefones = "";
    EXPECT_EQ(SubstituiDadosEmpresa("$E, $M $C $L"), "Loja Exemplo, Rua A 1000-001 Lisboa");
    // Order matters: $ES and $CO must go before $E and $C, or "$CO" would become "1000-001O". The
    // $M inside the observations is filled in too, giving "obs Rua A".
    EXPECT_EQ(SubstituiDadosEmpresa("$ES|$C0|$CO|$CS|$NC|$c|[$T]"), "obs Rua A|CRC|CRC|5000|509999990|$c|[]");
    EXPECT_EQ(SubstituiDadosEmpresa("sem tags"), "sem tags");
    // Slot 7 is skipped because that value has only a setter to go back through, called next.
    std::tie(e.AppEmpresa, e.EmpresaMorada, e.EmpresaCPostal, e.EmpresaLocalidade, e.EmpresaObs, e.EmpresaCapitalSocial,
             e.EmpresaConservatoria, std::ignore, e.EmpresaTelefones) = saved;
    e.setEmpresaNCtr(std::get<7>(saved));
}
