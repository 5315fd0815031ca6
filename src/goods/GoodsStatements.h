#pragma once

namespace qelvano::goods_sql {

// Every statement the program sends to the goods database. Values are bound to the "?"
// parameters, so a name holding a single quote is stored and matched unchanged and can
// never change what a statement does. The staging insert names the present fields only
// and is composed by GoodsDatabase: insert into ls_qyspbm(BM,MC,JM)values(?,?,?).

inline constexpr const char* kClearStaging = "delete from ls_qyspbm";
inline constexpr const char* kDeleteStagedNames =
    "delete from qyspbm where exists(select 1 from ls_qyspbm b where trim(qyspbm.MC)=trim(b.MC)) ";
inline constexpr const char* kInsertNewNames =
    "insert into qyspbm (BM,MC,JM,SPSM,SL,GGXH,JLDW,DJ,HSJBZ,YCBZ,ZWHZYQT,SSFLBM,SFXSYHZC,SSFLBMMC,SYZCLX,LSLBS,BMBBH) "
    "select BM,MC,JM,SPSM,SL,GGXH,JLDW,DJ,HSJBZ,YCBZ,ZWHZYQT,SSFLBM,SFXSYHZC,SSFLBMMC,SYZCLX,LSLBS,BMBBH "
    "from ls_qyspbm a where not exists (select 1 from qyspbm b where trim(a.MC)=trim(b.MC))";
inline constexpr const char* kListCatalogue = "select * from qyspbm order by BM ";
inline constexpr const char* kFindGoodsByName = "select * from qyspbm where SL is not null and trim(MC)=?";
inline constexpr const char* kFindClassificationName = "select SPMC from ssflbm where SPBM = ?";

} // namespace qelvano::goods_sql
