-- The till's annulment calls the guard's function of signed documents (DocumentosAssinados.cpp makes it).

DO $kv$
    BEGIN
        IF to_regprocedure('kv_assinado_anula(bigint, integer, text, numeric)') IS NOT NULL THEN
            REVOKE ALL ON FUNCTION kv_assinado_anula(bigint, integer, text, numeric) FROM PUBLIC;
            GRANT EXECUTE ON FUNCTION kv_assinado_anula(bigint, integer, text, numeric) TO @venda@;
        END IF;
    END
$kv$;
