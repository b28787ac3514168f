#!/usr/bin/env python3
"""Independent reference of one run of the filter model, written straight from the model's
description with plain floats (IEEE doubles, each formula evaluated left to right as written),
to check the engine against. Reads a JSON case on stdin, writes a JSON result on stdout:
the run-log lines, the end values as exact hexadecimal floats and, for a TKN run, the four
working columns."""

import json
import math
import sys
from decimal import Decimal, Context, ROUND_HALF_UP, ROUND_HALF_EVEN


def round_to(x, n):
    # halves away from zero, decided on the 15-significant-digit text of x * 10^n
    v = float('%.15g' % (x * 10.0 ** n))
    if x >= 0:
        return math.trunc(v + 0.5) / 10.0 ** n
    return math.trunc(v - 0.5) / 10.0 ** n


def stored_n206(x):
    # STR(x, 20, 6) read back: 16 significant digits, then 6 decimals half away from zero
    d = Context(prec=16, rounding=ROUND_HALF_EVEN).plus(Decimal(x))
    q = d.quantize(Decimal('0.000001'), rounding=ROUND_HALF_UP)
    return float(q) + 0.0


def fixed6(x):
    q = Decimal(x).quantize(Decimal('0.000001'), rounding=ROUND_HALF_UP)
    text = '%s' % q
    if text.startswith('-') and q == 0:
        text = text[1:]
    return text.replace('.', ',')


def season_of(month, day):
    md = '%02d-%02d' % (month, day)
    if '06-23' <= md < '09-23':
        return 'CHAUD'
    if '12-23' <= md <= '12-31' or '01-01' <= md < '03-23':
        return 'FROID'
    return 'INTER'


class F:
    """one compartment: every quantity by its name without the _f1/_f2 ending"""
    pass


def run(case):
    T = case['constants']
    P = case['page']
    mat = case['material']
    reg = case['region']
    codperf = case['codperf']
    rows = case['rows']
    pol = case['pollutant']
    An = case['An']
    NT = case['network']
    tstep = T['tstep']
    thr = T['WetInflowThreshold']
    hn, hD = T['hn'], T['hD']
    por_F, por_D = T['por_F'], T['por_D']
    g, Cd = T['g'], T['Cd']
    K = T['K']
    rho, rho_admix = P['rho'], P['rho_admix']
    cs = NT == 'CS'
    nitro = pol in ('TKN', 'NO3')

    n_win = math.trunc(24 / tstep)
    T['inter_event_hours'] = float(T['inter_event_hours'])
    ma_cc = [0.0] * n_win
    ma_flux = [0.0] * n_win
    ev_cc, ev_flux, ev_over, ev_in = [0.0], [0.0], [False], [0.0]

    if cs:
        A_f1 = A_f2 = An / 2
        V_Cross_Connection = A_f2 * T['h_cc']
    else:
        A_f1, A_f2, V_Cross_Connection = An, 0.0, 0.0

    # kinetics
    if pol == 'NO3':
        K1, K2, A1, A2, C1, di = mat['NO3K1'], mat['NO3K2'], mat['NO3A1'], mat['NO3A2'], mat['NO3C1'], 0.0
    else:
        K1, K2 = mat['K1'], mat['K2']
        di = mat['DI'] * 60 / 5 * tstep
        if mat['AMD'] == 0:
            A1, A2, C1 = mat['AMA1'], mat['AMA2'], mat['AMC1']
        else:
            AMD = mat['AMD']
            D = rho * (hn - AMD) + rho_admix * AMD
            wB = rho * (hn - AMD) / D
            wA = rho_admix * AMD / D
            C1 = max(mat['AMC1'], mat['BMC1'])
            qB = (mat['BMA2'] * (C1 - mat['BMC1']) + mat['BMA1'] * mat['BMC1']) * wB
            A1 = ((mat['AMA2'] * (C1 - mat['AMC1']) + mat['AMA1'] * mat['AMC1']) * wA + qB) / C1
            A2 = mat['AMA2'] * wA + mat['BMA2'] * wB

    bgs = {'COD': P['background_COD'], 'TKN': P['background_TKN'], 'TSS': P['background_TSS'], 'NO3': P['background_NO3']}
    background_d = bgs[pol]
    Q1h = Cd * 3600 * math.sqrt(2 * g * T['h_ori_design'])
    r_ori = T['A_ori_top_to_bottom']

    def make(A):
        c = F()
        c.A = A
        c.V_F = A * hn
        c.V_ret_max = A * T['h_wall']
        c.V_Pgrav = T['V_P_gr'] * c.V_F
        c.V_Dgrav = T['V_D_gr'] * A * hD
        c.V_D_max = A * hD * por_D
        c.V_P_max = A * hn * por_F
        c.V_e = (T['h_ori_top'] - hD) * A * por_F
        c.M_tot = c.V_F * rho
        c.M_ads = (K1 * A1 * c.V_F * rho + c.V_P_max) * C1 / 3
        c.A_Ori = T['F_Limit_base'] * A / Q1h
        c.A_Ori_top = c.A_Ori * r_ori / (r_ori + 1)
        c.A_Ori_bottom = c.A_Ori - c.A_Ori_top
        c.V_P_orimax = Q_ori(c, hn)
        c.V_P = c.V_Pgrav
        c.V_D = c.V_D_max
        c.M_Dr = c.V_D * background_d
        c.M_Dw = 0.0
        c.C_D = background_d
        c.C_P = 0.0
        c.V_pond = c.C_pond = 0.0
        c.V_PD = c.V_ET = 0.0
        c.A_sc = c.M_sc = 0.0
        c.A_wet = c.V_Dw = 0.0
        c.V_wet_max = 0.0
        c.coef = None
        c.last_sc = False
        c.V_out = 0.0
        c.C_Dout = 0.0
        return c

    def Q_ori(c, h):
        return Cd * 3600 * tstep * (c.A_Ori_bottom * math.sqrt(2 * g * h)
                                    + c.A_Ori_top * math.sqrt(2 * g * max(h - T['h_ori_top'] + hD, 0)))

    f1 = make(A_f1)
    f2 = make(A_f2)
    f1.C_P = P['C_P_f1_initial']
    f2.C_P = P['C_P_f2_initial']
    V_basin_max = (T['h_max'] - T['h_wall']) * An

    def stored():
        # water held: pores, ponds and drainage layers of f1 and f2, then the basin
        return (f1.V_P + f1.V_pond + f1.V_D) + (f2.V_P + f2.V_pond + f2.V_D) + st['V_basin']

    st = dict(days_no_outflow=T['LongestDryPeriod'], dry_days_event=T['LongestDryPeriod'], dry_spell=0.0,
              season_factor=1.0, season='', T_season=0.0, last_days=-1.0, NbSc=0, NbOut=0,
              V_basin=0.0, C_basin=0.0, V_over=0.0, sum_cc=0.0, sum_flux=0.0, k_event=0, t_event=0.0,
              Abs=0.0, F_in_tot=0.0, peak=case['peak_before'])

    stored_start = stored()
    orifice_tot = 0.0
    evap_tot = 0.0

    cols = None
    if pol == 'TKN':
        cols = [list(case['columns'][k]) for k in ('TKNNO3F1', 'TKNNO3F2', 'VDREMTOTF1', 'VDREMTOTF2')]
    colsin = case['columns']

    i = 0
    N = len(rows)
    # leading dry rows
    while i < N:
        if pol == 'TKN':
            for c in cols:
                c[i] = 0.0
        if rows[i]['INFLOW'] > thr:
            break
        i += 1

    def lookup(shortcut, x):
        suf = ('SH' if shortcut else 'NO') + NT
        chosen = codperf[-1]
        for row in codperf:
            if row['JOUR'] >= x:
                chosen = row
                break
        return [chosen['C1' + suf], chosen['C2' + suf], chosen['N1' + suf], chosen['N2' + suf], chosen['K' + suf]]

    def pore(c):
        # P1 on compartment c, V_Pn, V_inf, C_inf, V_out, V_PD set
        V_lost = c.V_out + c.V_PD
        sc = c.V_Pn < c.V_e and c.V_P_max - c.V_inf > c.V_Pn
        c.sc = sc
        if not nitro:
            c.C_P_new = (c.V_P * c.C_P - V_lost * c.C_P + c.V_inf * c.C_inf) / c.V_Pn if c.V_Pn != 0 else 0.0
            return
        if sc:
            nA = c.V_inf / (tstep * K)
            M_mat = nA * hn * rho
            C_keep = c.C_inf
            if c.A_sc != 0:
                M_zone = (max(nA - c.A_sc, 0) / c.A * c.M_ads + min(c.A_sc, nA) / c.A_sc * c.M_sc
                          + c.V_inf * C_keep - V_lost * c.C_P)
            else:
                M_zone = nA / c.A * c.M_ads + c.V_inf * C_keep - V_lost * c.C_P
            if c.V_inf != 0:
                C_z = M_zone / (nA * por_F * hn + K2 * A1 * M_mat)
                if C_z > C1:
                    c.C_inf = (M_zone - (A1 - A2) * C1 * K2 * M_mat) / (nA * por_F * hn + K2 * A2 * M_mat)
                else:
                    c.C_inf = C_z
            else:
                c.C_inf = 0.0
                C_keep = 0.0
            if pol == 'TKN' and c.V_inf * c.C_inf <= c.V_inf * C_keep:
                nM_sc = M_zone - c.V_inf * c.C_inf + V_lost * c.C_P
            else:
                nM_sc = M_zone - c.V_inf * C_keep + V_lost * c.C_P
                c.C_inf = C_keep
            if c.A_sc != 0:
                c.M_ads_new = (max(c.A_sc - nA, 0) * c.M_sc / c.A_sc + c.M_ads
                               - max(nA - c.A_sc, 0) * c.M_ads / c.A + nM_sc - c.M_sc)
            else:
                c.M_ads_new = c.M_ads - nA / c.A * c.M_ads + nM_sc
            c.A_sc_new = nA
            c.M_sc_new = nM_sc
            c.C_P_new = (c.V_P * c.C_P - V_lost * c.C_P + c.V_inf * c.C_inf) / c.V_Pn
        else:
            c.A_sc_new = 0.0
            c.M_sc_new = c.M_sc
            C_mix = (c.V_P * c.C_P - V_lost * c.C_P + c.V_inf * c.C_inf) / c.V_Pn
            S = K1 * A1 * c.V_F * rho + c.V_P_max
            M = c.V_Pn * C_mix + c.M_ads
            if S == 0:
                C_eq = 0.0
            elif M / S > C1:
                C_eq = (M - (A1 - A2) * C1 * c.V_F * rho * K1) / (K1 * A2 * c.V_F * rho + c.V_P_max)
            else:
                C_eq = M / S
            if pol == 'TKN' and C_mix <= C_eq:
                c.C_P_new = C_mix
                c.M_ads_new = c.M_ads
            else:
                c.C_P_new = C_eq
                c.M_ads_new = c.V_Pn * C_mix + c.M_ads - c.V_Pn * C_eq

    def P2():
        f2.V_Pn = f2.V_P - f2.V_out + f2.V_inf - f2.V_PD
        pore(f2)

    def steps15to18(c, V_in_test, last):
        if c.V_Pgrav + thr + c.V_P_orimax >= c.V_Pn and V_in_test <= thr:
            c.ET_next = min(c.V_D - c.V_Dgrav, c.A * st['ET_m'] * st['stress'] * tstep / 24)
        else:
            c.ET_next = 0.0
        c.V_Dn = c.V_D + c.V_PD - c.V_ET
        c.PD_next = min(c.V_D_max - c.V_Dn, c.V_Pn - c.V_Pgrav)
        if c.V_Pn >= c.V_e:
            c.A_wet_n = 0.0
        elif c.V_Dn + c.V_ET >= c.V_D_max and c.V_inf > 0:
            c.A_wet_n = max(c.V_out / c.V_Dn * c.A, min(c.A, c.V_inf / (tstep * K) * P['A_Exf_Mult']))
        else:
            c.A_wet_n = 0.0
        # P4
        c.U_w = max(background_d, c.M_Dw / c.V_Dw) * c.V_ET * c.A_wet / c.A if c.V_Dw != 0 else 0.0
        c.U_r = max(background_d, c.M_Dr / c.V_D) * c.V_ET * (1 - c.A_wet / c.A) if c.V_D != 0 else 0.0
        # P3
        if nitro:
            C_pass = max(background_d, c.C_P)
            c.M_PD = C_pass * c.V_PD
            c.M_ori = C_pass * c.V_out
        else:
            sc = c.V_Pn < c.V_e and c.V_P_max - c.V_inf > c.V_Pn
            if not (st['days_no_outflow'] == st['last_days'] and sc == c.last_sc):
                if pol == 'COD':
                    c.coef = lookup(sc, st['dry_days_event'] * st['season_factor'])
                else:
                    c.coef = [7.5, 1000.0, 0.99375, 1.0, 7.5]
            c.last_sc = sc
            if last:
                st['last_days'] = st['days_no_outflow']
            C1p, C2p, N1p, N2p, Kp = c.coef
            if c.C_P <= C1p:
                Cp = Kp
            elif c.C_P < C2p:
                Cp = (c.C_P - C1p) * (1 - N1p) + Kp
            else:
                Cp = (C2p - C1p) * (1 - N1p) + Kp + (c.C_P - C2p) * (1 - N2p)
            c.M_PD = max(background_d, Cp) * c.V_PD
            c.M_ori = Cp * c.V_out

    def P5(c):
        a, an, A = c.A_wet, c.A_wet_n, c.A
        W = c.M_Dw - c.U_w + c.M_PD * a / A
        R = c.M_Dr - c.U_r + (1 - a / A) * c.M_PD
        Tm = c.M_ori - c.V_out * c.C_Dout
        if an > 0 and a != 0:
            shift = 0.0 if a >= A else max(an - a, 0) / (A - a) * R
            c.M_Dw_new = min(a, an) / a * W + shift + Tm
            c.M_Dr_new = max(a - an, 0) / a * W + (R - shift) + c.M_Dw_new - c.M_Dw - c.U_w + c.M_PD * a / A
        elif an > 0 and a == 0:
            c.M_Dw_new = an / A * (c.M_Dr + c.M_PD - c.U_r) - c.V_out * c.C_Dout + c.M_ori
            c.M_Dr_new = (1 - an / A) * (c.M_Dr + c.M_PD - c.U_r)
        else:
            c.M_Dw_new = 0.0
            c.M_Dr_new = R + W + Tm
        c.V_Dw_new = an / A * c.V_Dn
        if c.V_Dw_new > 0:
            c.C_D_new = c.M_Dw_new / c.V_Dw_new
        elif c.V_Dn != 0:
            c.C_D_new = c.M_Dr_new / c.V_Dn
        else:
            c.C_D_new = 0.0

    def nitrify(c, k1, k2):
        b_ads, b_Dw, b_Dr = c.M_ads_new, c.M_Dw_new, c.M_Dr_new
        if c.V_Pgrav + thr + c.V_P_orimax >= c.V_Pn:
            c.V_wet_max = 0.0
        else:
            c.V_wet_max = max(c.V_wet_max, c.V_Pn)
        f = math.exp(-math.exp((st['T_season'] - 20) / P['theta_T']) * di)
        if c.V_wet_max > 0:
            if c.pond_new == 0:
                c.M_ads_new = f * (1 - c.V_Pn / c.V_wet_max) * c.M_ads_new + c.V_Pn / c.V_wet_max * c.M_ads_new
        elif c.V_wet_max == 0:
            c.M_ads_new = f * c.M_ads_new
            c.M_Dw_new = max(background_d * c.V_Dw_new, f * c.M_Dw_new)
            c.M_Dr_new = max((c.V_Dn - c.V_Dw_new) * background_d, f * c.M_Dr_new)
        cols[k1][i] = stored_n206(c.M_ads_new - b_ads)
        cols[k2][i] = stored_n206(min(0, c.M_Dr_new - b_Dr) + min(0, c.M_Dw_new - b_Dw))

    regions_factor = {'CHAUD': reg['CHAUD'], 'INTER': reg['INTER'], 'FROID': reg['FROID']}

    while i < N:
        row = rows[i]
        V_in = row['INFLOW']
        C_in = row[pol]
        V_cc_in = 0.0
        C_cc_in = 0.0
        code = season_of(int(row['month']), int(row['day']))
        if code != st['season']:
            st['season'] = code
            st['season_factor'] = regions_factor[code]
            st['T_season'] = reg['T' + code]
        if V_in > thr:
            if st['dry_spell'] > 0:
                if st['dry_spell'] * 24 > T['inter_event_hours']:
                    ma_cc = [0.0] * n_win
                    ma_flux = [0.0] * n_win
                    st['sum_cc'] = st['sum_flux'] = 0.0
                    st['k_event'] = 0
                    st['t_event'] = 0.0
                    ev_cc.append(0.0)
                    ev_flux.append(0.0)
                    ev_over.append(False)
                    ev_in.append(0.0)
                    st['dry_days_event'] = st['days_no_outflow']
                st['dry_spell'] = 0.0
            st['days_no_outflow'] = 0.0
        else:
            st['dry_spell'] = st['dry_spell'] + tstep / 24
        # 5
        if V_in + f1.V_pond > 0 and V_in + f1.V_pond < f1.V_P_max - f1.V_P + f1.V_D_max - f1.V_D:
            C_in = (V_in * C_in + f1.V_pond * f1.C_pond) / (V_in + f1.V_pond)
            V_in = V_in + f1.V_pond
            f1.V_pond = 0.0
            f1.C_pond = 0.0
        # 6, 7
        d = st['dry_days_event'] * st['season_factor']
        if d <= 200:
            st['stress'] = 1.0
        elif d <= 400:
            st['stress'] = 2 - d / 200
        else:
            st['stress'] = 0.0
        st['ET_m'] = reg['IEET'][int(row['month']) - 1] / 1000
        # 8, 9
        hn_e = f1.V_P_max / (f1.A * por_F)
        basin_term = st['V_basin'] / ((f1.A + f2.A) * (T['h_max'] - T['h_wall'] - hn_e / (T['h_basin_ref'] - T['h_wall'] - hn_e)))
        for c in ([f1, f2] if cs else [f1]):
            c.C_Dout = c.C_D
            c.h = max((c.V_P - c.V_Pgrav - c.V_PD) / (c.A * por_F) + c.V_pond / c.A + basin_term, 0)
            c.V_oricap = Q_ori(c, c.h)
            c.V_out = min(c.V_P - c.V_Pgrav - c.V_PD, c.V_oricap)
        if not cs:
            f2.V_oricap = f2.V_out = 0.0
        # 10
        if f1.V_pond > 0:
            f1.V_inf = min(f1.V_pond, f1.V_oricap + f1.V_D_max - f1.V_D)
            f1.C_inf = f1.C_pond
        else:
            f1.V_inf = min(f1.V_P_max - f1.V_P + f1.V_D_max - f1.V_D, V_in)
            f1.C_inf = C_in
        # 11, 12
        f1.V_Pn = f1.V_P - f1.V_out + f1.V_inf - f1.V_PD
        pore(f1)
        if nitro and f1.sc and f1.V_inf > thr:
            st['NbSc'] += 1
        # 13
        p1, c1, p2, c2 = f1.V_pond, f1.C_pond, f2.V_pond, f2.C_pond
        Vcc = V_Cross_Connection
        V_basin, C_basin = st['V_basin'], st['C_basin']
        if p1 == 0:
            f1.pond_new = V_in - f1.V_inf
            f1.cpond_new = C_in if f1.pond_new != 0 else 0.0
            f2.V_inf, f2.C_inf = p2, c2
            f2.pond_new, f2.cpond_new = 0.0, 0.0
            if cs:
                P2()
            Vb_n, Cb_n = 0.0, 0.0
        elif p1 > 0 and p1 + V_in <= Vcc:
            f1.pond_new = p1 - f1.V_inf + V_in
            f1.cpond_new = (p1 * c1 - f1.V_inf * f1.C_inf + V_in * C_in) / f1.pond_new if f1.pond_new != 0 else 0.0
            f2.V_inf = min(p2, f2.V_oricap + f2.V_D_max - f2.V_D) if p2 > 0 else p2
            f2.C_inf = c2
            f2.pond_new = p2 - f2.V_inf
            f2.cpond_new = c2
            if cs:
                P2()
            Vb_n, Cb_n = 0.0, 0.0
        else:
            Vall = p1 + p2 + V_in + V_basin
            if (Vall <= f1.V_ret_max + f2.V_ret_max + f2.V_P_max - f2.V_oricap - f2.V_D_max + f2.V_D - f2.V_P
                    or p2 < Vcc):
                den = p1 - f1.V_inf + V_in + V_basin
                f1.cpond_new = (p1 * c1 - f1.V_inf * f1.C_inf + V_in * C_in + V_basin * C_basin) / den if den != 0 else 0.0
                C_cc_in = f1.cpond_new
                if Vall - Vcc <= Vcc + f2.V_P_max - f2.V_oricap - f2.V_P + f2.V_out:
                    f1.pond_new = Vcc - f1.V_inf
                    V_cc_in = p1 + V_in + V_basin - Vcc
                    if V_cc_in + p2 > 0 and V_cc_in + p2 < f2.V_P_max - f2.V_P:
                        C_cc_in = (V_cc_in * C_cc_in + p2 * c2) / (V_cc_in + p2)
                        V_cc_in = V_cc_in + p2
                        p2, c2 = 0.0, 0.0
                    if p2 > 0:
                        f2.V_inf = min(p2, f2.V_oricap + f2.V_D_max - f2.V_D)
                        f2.C_inf = c2
                    else:
                        f2.V_inf = min(f2.V_P_max - f2.V_P - f2.V_oricap + f2.V_out, V_cc_in)
                        f2.C_inf = C_cc_in
                else:
                    f2.V_inf = f2.V_P_max - f2.V_P - f2.V_oricap + f2.V_out
                    f2.C_inf = c2 if p2 != 0 else C_cc_in
                    X1 = max(p1 - Vcc + f1.V_out + f1.V_D_max - f1.V_D, 0) + V_in + V_basin
                    X2 = max(p2 - Vcc + f2.V_oricap + f2.V_D_max - f2.V_D, 0) + X1
                    X3 = X2 - max(Vcc - f1.V_out - f1.V_D_max + f1.V_D - p1, 0)
                    V_excess = (X3 - max(Vcc - f2.V_oricap - f2.V_D_max + f2.V_D - p2, 0) - f2.V_inf
                                + f2.V_oricap + f2.V_D_max - f2.V_D)
                    f1.pond_new = Vcc - f1.V_out - f1.V_D_max + f1.V_D + f1.A / An * V_excess - f1.V_inf
                    V_cc_in = (max(Vcc - f2.V_oricap - f2.V_D_max + f2.V_D - p2, 0)
                               + (f2.V_inf - f2.V_oricap - f2.V_D_max + f2.V_D) + f2.A / An * V_excess
                               - max(p2 - Vcc + f2.V_oricap + f2.V_D_max - f2.V_D, 0))
                f2.pond_new = p2 - f2.V_inf + V_cc_in
                f2.cpond_new = ((p2 * c2 - f2.V_inf * f2.C_inf + V_cc_in * C_cc_in) / f2.pond_new
                                if f2.pond_new != 0 else 0.0)
                if cs:
                    P2()
                Vb_n, Cb_n = 0.0, 0.0
            else:
                Vb_n = V_basin - f1.V_ret_max + p1 - f2.V_ret_max + p2 + V_in

                def masses(c, p, cp):
                    free = max(c.V_ret_max - p, 0)
                    M_up = max(p - c.V_ret_max, 0) * cp
                    M_in = min(V_in * c.A / An, free) * C_in
                    M_bk = min(V_basin * c.A / An, free - min(V_in * c.A / An, free)) * C_basin
                    return M_up, M_in, M_bk
                M_up1, M_in1, M_bk1 = masses(f1, p1, c1)
                f1.pond_new = f1.V_ret_max - f1.V_out - f1.V_D_max + f1.V_D
                f1.cpond_new = ((p1 * c1 - f1.V_inf * f1.C_inf + M_in1 + M_bk1 - M_up1) / f1.pond_new
                                if f1.pond_new != 0 else 0.0)
                f2.V_inf = f2.V_oricap + f2.V_D_max - f2.V_D
                f2.C_inf = c2
                if cs:
                    P2()
                M_up2, M_in2, M_bk2 = masses(f2, p2, c2)
                f2.pond_new = f2.V_ret_max - f2.V_out - f2.V_D_max + f2.V_D
                f2.cpond_new = ((p2 * c2 - f2.V_inf * f2.C_inf + M_in2 + M_bk2 - M_up2) / f2.pond_new
                                if f2.pond_new != 0 else 0.0)
                Cb_n = ((V_basin * C_basin - M_bk1 - M_bk2 - M_in1 - M_in2 + M_up1 + M_up2 + V_in * C_in) / Vb_n
                        if Vb_n != 0 else 0.0)
        # 14
        if Vb_n > V_basin_max:
            st['V_over'] = st['V_over'] + Vb_n - V_basin_max
            Vb_n = V_basin_max
            ev_over[-1] = True
        # 15 - 19
        steps15to18(f1, V_in, not cs)
        if cs:
            steps15to18(f2, V_cc_in, True)
        # 20
        P5(f1)
        if cs:
            P5(f2)
        # 21
        if pol == 'TKN':
            nitrify(f1, 0, 2)
            if cs:
                nitrify(f2, 1, 3)
        elif pol == 'NO3':
            f1.M_ads_new = f1.M_ads_new - colsin['TKNNO3F1'][i]
            f1.M_Dr_new = f1.M_Dr_new - colsin['VDREMTOTF1'][i]
            if cs:
                f2.M_ads_new = f2.M_ads_new - colsin['TKNNO3F2'][i]
                f2.M_Dr_new = f2.M_Dr_new - colsin['VDREMTOTF2'][i]
        # 22
        V_out = f1.V_out + (f2.V_out if cs else 0.0)
        C_out = ((f1.V_out * f1.C_Dout + (f2.V_out * f2.C_Dout if cs else 0.0)) / V_out) if V_out != 0 else 0.0
        st['peak'] = max(C_out, st['peak'])
        M_outflow = V_out * C_out
        st['t_event'] = st['t_event'] + tstep
        j = st['k_event'] % n_win
        st['sum_cc'] = st['sum_cc'] - ma_cc[j]
        if V_out != 0:
            ma_cc[j] = round_to(M_outflow / V_out, 3)
            st['sum_cc'] = st['sum_cc'] + ma_cc[j]
        else:
            ma_cc[j] = 0.0
        st['sum_flux'] = st['sum_flux'] - ma_flux[j] + round_to(M_outflow / tstep, 3)
        ma_flux[j] = round_to(M_outflow / tstep, 3)
        st['k_event'] += 1
        if st['t_event'] > P['grace_period']:
            m = min(st['k_event'], n_win)
            st['Abs'] = max(st['sum_cc'] / m, st['Abs'])
            ev_cc[-1] = max(st['sum_cc'] / m, ev_cc[-1])
            ev_flux[-1] = max(st['sum_flux'] / m, ev_flux[-1])
        # 23
        if V_out != 0:
            st['NbOut'] += 1
        else:
            st['days_no_outflow'] = st['days_no_outflow'] + tstep / 24
        st['F_in_tot'] = st['F_in_tot'] + row['INFLOW']
        ev_in[-1] = ev_in[-1] + row['INFLOW']
        # water budget: the orifices' outflow and the evapotranspiration applied in this step
        orifice_tot = orifice_tot + V_out
        evap_tot = evap_tot + (f1.V_ET + (f2.V_ET if cs else 0.0))
        # 24
        for c in ([f1, f2] if cs else [f1]):
            c.V_P = c.V_Pn
            c.C_P = c.C_P_new
            c.V_pond = c.pond_new
            c.C_pond = c.cpond_new
            c.V_D = c.V_Dn
            c.V_PD = c.PD_next
            c.V_ET = c.ET_next
            if nitro:
                c.A_sc = c.A_sc_new
                c.M_sc = c.M_sc_new
                c.M_ads = c.M_ads_new
            c.A_wet = c.A_wet_n
            c.V_Dw = c.V_Dw_new
            c.M_Dw = c.M_Dw_new
            c.M_Dr = c.M_Dr_new
            c.C_D = c.C_D_new
        st['V_basin'] = Vb_n
        st['C_basin'] = Cb_n
        i += 1

    V_design = case['V_design']
    inside = [k for k in range(len(ev_in)) if ev_in[k] <= V_design]
    real_cc = max([ev_cc[k] for k in inside]) if inside else 0.0
    real_flux = max([ev_flux[k] for k in inside]) if inside else 0.0
    pct = 100 * st['NbSc'] / st['NbOut'] if st['NbOut'] != 0 else 0.0
    # continuity error: the inflow that is neither gone (orifices, overflow, plants) nor held
    F_in = st['F_in_tot']
    residual = F_in - orifice_tot - st['V_over'] - evap_tot - (stored() - stored_start)
    continuity = residual / F_in * 100 if F_in != 0 else 0.0

    # the run log: fresh set-up values (the set-up state is not changed by the loop for these)
    g1, g2 = make(A_f1), make(A_f2)
    L = []

    def v(label, x):
        L.append(label + fixed6(x))
    L.append('Starting Calculations ' + case['label'])
    L.append('Pollutant = ' + pol)
    L.append('Material = ' + mat['NOM'])
    v('An = ', An)
    v('hn = ', hn)
    v('hD = ', hD)
    v('F_Limit = ', T['F_Limit_base'] * tstep)
    v('F_Limit_base = ', T['F_Limit_base'])
    v('V_P_gr = ', T['V_P_gr'])
    v('V_Pgrav_f1 = ', g1.V_Pgrav)
    v('V_Pgrav_f2 = ', g2.V_Pgrav)
    v('V_F_f1 = ', g1.V_F)
    v('V_F_f2 = ', g2.V_F)
    v('V_P_max_f1 = ', g1.V_P_max)
    v('V_P_max_f2 = ', g2.V_P_max)
    v('V_Cross_Connection = ', V_Cross_Connection)
    v('V_ret_max_f1 = ', g1.V_ret_max)
    v('V_ret_max_f2 = ', g2.V_ret_max)
    v('A_f1 = ', A_f1)
    v('A_f2 = ', A_f2)
    v('V_basin_max = ', V_basin_max)
    v('h_max = ', T['h_max'])
    v('h_wall = ', T['h_wall'])
    v('V_e_f1 = ', g1.V_e)
    v('V_e_f2 = ', g2.V_e)
    v('K(t1-t0) = ', tstep * K)
    v('K = ', K)
    v('A1 = ', A1)
    v('A2 = ', A2)
    v('C1 = ', C1)
    v('M_tot_f1 = ', g1.V_F * rho)
    v('M_tot_f2 = ', g2.V_F * rho)
    v('K1 = ', K1)
    v('K2 = ', K2)
    v('di = ', di)
    v('A_min = ', P['A_min'])
    v('A_max = ', P['A_max'])
    v({'TKN': 'NH4_N_peak_cc = ', 'COD': 'COD_peak_cc = ', 'TSS': 'TSS_peak_cc = ', 'NO3': 'NO3_peak_cc = '}[pol], st['peak'])
    v('tstep = ', tstep)
    v('background_d = ', background_d)
    v('grace_period = ', P['grace_period'])
    L.append('NbTsShortcutting = %d' % st['NbSc'])
    L.append('NbTsOutflow = %d' % st['NbOut'])
    v('%NbTsShortcutting = ', pct)
    v('Shortcut_iter = ', P['Shortcut_iter'])
    v('Shortcut_limit = ', P['Shortcut_limit'])
    v('F_in_tot = ', st['F_in_tot'])
    v('V_over = ', st['V_over'])
    v('Abs_peak_ma_cc = ', st['Abs'])
    for k in range(len(ev_in)):
        v('event_peak_ma_cc %d = ' % k, ev_cc[k])
        v('event_peak_ma_flux %d = ' % k, ev_flux[k])
        L.append('event_over %d = %s' % (k, 'Yes' if ev_over[k] else 'No'))
        v('event_in_tot %d = ' % k, ev_in[k])
    v('real_peak_ma_cc = ', real_cc)
    v('real_peak_ma_flux = ', real_flux)
    v('A_Ori_f1 = ', g1.A_Ori)
    v('A_Ori_f2 = ', g2.A_Ori)
    v('A_Ori_top_f1 = ', g1.A_Ori_top)
    v('A_Ori_top_f2 = ', g2.A_Ori_top)
    v('A_Ori_bottom_f1 = ', g1.A_Ori_bottom)
    v('A_Ori_bottom_f2 = ', g2.A_Ori_bottom)
    v('V_P_orimax_f1 = ', g1.V_P_orimax)
    v('V_P_orimax_f2 = ', g2.V_P_orimax)
    v('V_Dgrav_f1 = ', g1.V_Dgrav)
    v('V_Dgrav_f2 = ', g2.V_Dgrav)
    v('A_Exf_Mult = ', P['A_Exf_Mult'])
    v('%Continuity_error = ', continuity)
    L.append('Stopping Calculations %d' % int(case['run_index']))

    out = {
        'log': L,
        'real_peak_ma_cc': real_cc.hex(),
        'real_peak_ma_flux': real_flux.hex(),
        'peak': st['peak'].hex(),
        'F_in_tot': st['F_in_tot'].hex(),
        'continuity_error_percent': continuity.hex(),
        'events': len(ev_in),
    }
    if cols is not None:
        out['columns'] = {k: [x.hex() for x in cols[n]]
                          for n, k in enumerate(('TKNNO3F1', 'TKNNO3F2', 'VDREMTOTF1', 'VDREMTOTF2'))}
    return out


if __name__ == '__main__':
    json.dump(run(json.load(sys.stdin, parse_int=float)), sys.stdout)
