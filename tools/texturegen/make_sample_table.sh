#!/bin/sh
# Writes SampleData/ZqLandscapeTableSample.LTD: the sample materials in code page 932, each line
# ended by CR LF, every value quoted, reals with three decimals. The textures are the .bmp files
# that texturegen draws into the same folder.
#   tools/texturegen/make_sample_table.sh [output file]
set -eu
out=${1:-$(dirname "$0")/../../SampleData/ZqLandscapeTableSample.LTD}
tmp=$out.tmp.$$
trap 'rm -f "$tmp"' EXIT

# Columns: method name, texture, 1 = by size / 2 = by count, size (m), count, maker, telephone,
# home page, standard unit price (10,000 yen), remark.
iconv -f UTF-8 -t CP932 > "$tmp" <<'TABLE'
ZqLandscapeTextureTable.LTD
左から、[工法名]、[テクスチャ]、[貼付形式]、[サイズ]、[枚数]、[メーカー名]、[問合せ電話]、[ホームページ]、[標準単価]、[備考]
"インターロッキングブロック (ヘリンボーン)","interlocking.bmp","1","1.600","0","株式会社ミドリ舗材","03-5555-0101","http://www.example.com/midori/ilb.html","0.850","歩道・広場向け 厚さ60mm"
"御影石 (バーナー仕上げ)","granite_burner.bmp","1","1.200","0","株式会社御影ストーン","03-5555-0123","http://www.example.com/mikage/burner.html","2.400","600角×厚さ30mm 4枚"
"レンガ敷き (ランニングボンド)","brick.bmp","1","0.880","0","株式会社赤煉瓦工業","048-555-0134","http://www.example.com/akarenga/","1.350","普通レンガ 210×100×60mm 平敷き"
"芝生 (高麗芝)","lawn_korai.bmp","1","0.500","0","株式会社グリーンターフ","0296-55-0145","http://www.example.com/greenturf/korai.html","0.300","張芝 目地張り 目土仕上げ"
"ウッドデッキ (ハードウッド)","wood_deck.bmp","1","1.160","0","株式会社ウッドワークス東京","03-5555-0156","http://www.example.com/woodworks/deck.html","2.800","イペ材 幅140mm ステンレスビス留め"
"砂利敷き (玉砂利)","gravel.bmp","1","0.400","0","株式会社玉石産業","0721-55-0167","http://www.example.com/tamaishi/jari.html","0.250","粒径20～30mm 敷厚50mm"
"磁器質タイル (300角)","porcelain_tile.bmp","2","1.200","16","株式会社陶彩タイル","0561-55-0178","http://www.example.com/tousai/porcelain.html","1.600","屋外床用 ノンスリップ"
"洗い出し仕上げ (那智黒)","washed_aggregate.bmp","1","0.300","0","株式会社左官テック","06-5555-0189","http://www.example.com/sakan/araidashi.html","1.100","那智黒石 5分 モルタル厚30mm"
"ピンコロ石 (御影石 90角)","pinkoro.bmp","2","0.800","64","株式会社御影ストーン","03-5555-0123","http://www.example.com/mikage/pinkoro.html","1.800","小舗石 目地幅10mm"
"透水性アスファルト","permeable_asphalt.bmp","1","1.000","0","株式会社ロードテック","045-555-0190","http://www.example.com/roadtech/","0.450","開粒度 車道・駐車場向け"
"化粧砂利 (寒水石)","chip_stone.bmp","1","0.300","0","株式会社玉石産業","0721-55-0167","http://www.example.com/tamaishi/kansui.html","0.380","粒径5～10mm 防草シート併用"
"玉石敷き","cobbles.bmp","1","0.800","0","株式会社玉石産業","0721-55-0167","http://www.example.com/tamaishi/tamaishi.html","1.450","玉石 径100～150mm モルタル据え"
"乱形石張り (鉄平石)","flagstone.bmp","1","1.500","0","株式会社御影ストーン","03-5555-0123","http://www.example.com/mikage/teppei.html","1.650","目地幅15mm 空練りモルタル"
"樹脂デッキ (人工木)","decking.bmp","1","1.160","0","株式会社ウッドワークス東京","03-5555-0156","http://www.example.com/woodworks/resin.html","1.900","再生木材 溝付き 幅140mm"
"芝生保護材 (緑化ブロック)","grass_paver.bmp","2","1.000","4","株式会社ミドリ舗材","03-5555-0101","http://www.example.com/midori/ryokka.html","0.950","駐車場緑化 芝植え付け込み"
"ゴムチップ舗装","rubber_chip.bmp","1","0.600","0","株式会社ロードテック","045-555-0190","http://www.example.com/roadtech/rubber.html","1.200","遊具周り 厚さ20mm"
"テラコッタタイル (200角)","terracotta.bmp","2","0.800","16","株式会社陶彩タイル","0561-55-0178","http://www.example.com/tousai/terracotta.html","1.500","素焼き 撥水剤塗布"
"土系舗装 (真砂土)","soil.bmp","1","1.000","0","株式会社左官テック","06-5555-0189","http://www.example.com/sakan/masado.html","0.550","固化材混合 厚さ50mm"
TABLE
sed -i 's/$/\r/' "$tmp"
mv "$tmp" "$out"
trap - EXIT
