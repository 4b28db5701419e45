-- Treasury of the demo sale point (fictitious): its till, the central till, the payment
-- kinds and cash movements its settings file names, a category and a cost centre.
INSERT INTO Contabanco (CodContaB) VALUES ('CX1');
INSERT INTO Contabanco (CodContaB) VALUES ('CXC');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('NUM', 'Numerário', 'Numerário', 1, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('MB', 'Multibanco', 'Multibanco', 0, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('CC', 'Cartão de crédito', 'Cartão', 0, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('CHQ', 'Cheque', 'Cheque', 0, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('TRF', 'Transferência', 'Transf.', 0, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('VAL', 'Vale', 'Vale', 0, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('ABT', 'Abertura de caixa', 'Abertura', 1, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('FCH', 'Fecho de caixa', 'Fecho', 1, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('REF', 'Reforço de caixa', 'Reforço', 1, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('TRC', 'Fundo de trocos', 'Trocos', 1, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('SGR', 'Sangria', 'Sangria', 1, '');
INSERT INTO TipoPagamento (CodTipoPagamento, DescTipoPagamento, DesignIniTipoPagamento, NumerarioMov, NomeImgTipoPag) VALUES ('CMP', 'Compra a dinheiro', 'Compra', 1, '');
INSERT INTO Categoria (CodCategoria) VALUES ('VEN');
INSERT INTO CCusto (CodCCusto) VALUES ('LOJA');
-- The final consumer, the demo sale point's customer when the sale names none.
INSERT INTO Cliente (CodEntidade, NomeEntidade, NCTREntidade, IvaIsentoEntidade, OffEntidade, ActivaEntidade, ParticularEntidade) VALUES ('CF', 'Consumidor final', '999999990', 0, 0, 1, 1);
