-- Demo integrated reports: report types, eight reports with their definitions, parameters,
-- statements and the pre-processing parameters of the expiry warning; their module rows in
-- system '0' and the grants: the blood-bank managers see every offered report, the technicians
-- all but the issue list, the laboratory none. 血液报废统计's module is given to no group
-- (BZ0000 '0'), 科室用血排名 is not offered.

INSERT INTO BB_MBLX00 (MBLX00, MBMC00, MBBH00) VALUES
    (0, '常用报表', 0),
    (1, '血液库存报表', 1),
    (2, '用血统计报表', 2);

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (1, 1, '血液入库明细', 1, '0', 0, NULL, '<?xml version="1.0" encoding="utf-8"?>
<!-- 血液入库明细：主数据Dataset 每袋一行；参数dataset 开始、结束日期，品种与制表人。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="297" PaperHeight="210" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poLandscape">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="100.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="1046.92" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="[参数dataset.&quot;医院名称&quot;]血液入库明细"/>
      <TfrxMemoView Name="MemoLine1L" Left="0.00" Top="34.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="入库日期：[参数dataset.&quot;KSRQ00&quot;] 至 [参数dataset.&quot;JSRQ00&quot;]"/>
      <TfrxMemoView Name="MemoLine1R" Left="523.46" Top="34.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text="血液品种：[参数dataset.&quot;XYPZBM&quot;]"/>
      <TfrxMemoView Name="MemoLine2L" Left="0.00" Top="54.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="制表人：[参数dataset.&quot;操作员姓名&quot;]（[参数dataset.&quot;操作员胸卡号&quot;]）"/>
      <TfrxMemoView Name="MemoLine2R" Left="523.46" Top="54.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text="部门：[参数dataset.&quot;操作员部门&quot;]"/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="78.00" Width="121.74" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="入库日期"/>
      <TfrxMemoView Name="MemoHead2" Left="121.74" Top="78.00" Width="170.43" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血袋编号"/>
      <TfrxMemoView Name="MemoHead3" Left="292.16" Top="78.00" Width="194.78" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血液品种"/>
      <TfrxMemoView Name="MemoHead4" Left="486.94" Top="78.00" Width="60.87" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血型"/>
      <TfrxMemoView Name="MemoHead5" Left="547.81" Top="78.00" Width="73.04" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="Rh(D)"/>
      <TfrxMemoView Name="MemoHead6" Left="620.85" Top="78.00" Width="73.04" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
      <TfrxMemoView Name="MemoHead7" Left="693.89" Top="78.00" Width="60.87" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="单位"/>
      <TfrxMemoView Name="MemoHead8" Left="754.76" Top="78.00" Width="121.74" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="有效期"/>
      <TfrxMemoView Name="MemoHead9" Left="876.49" Top="78.00" Width="170.43" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="来源"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="121.74" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKRQ00&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="121.74" Top="0.00" Width="170.43" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XDBH00&quot;]"/>
      <TfrxMemoView Name="MemoData3" Left="292.16" Top="0.00" Width="194.78" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYPZMC&quot;]"/>
      <TfrxMemoView Name="MemoData4" Left="486.94" Top="0.00" Width="60.87" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XX0000&quot;]"/>
      <TfrxMemoView Name="MemoData5" Left="547.81" Top="0.00" Width="73.04" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RHXX00&quot;]"/>
      <TfrxMemoView Name="MemoData6" Left="620.85" Top="0.00" Width="73.04" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKSL00&quot;]"/>
      <TfrxMemoView Name="MemoData7" Left="693.89" Top="0.00" Width="60.87" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKDW00&quot;]"/>
      <TfrxMemoView Name="MemoData8" Left="754.76" Top="0.00" Width="121.74" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;YXRQ00&quot;]"/>
      <TfrxMemoView Name="MemoData9" Left="876.49" Top="0.00" Width="170.43" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYLYDW&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="1046.92" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (2, 2, '血液库存汇总', 1, '0', 1, NULL, '<?xml version="1.0" encoding="utf-8"?>
<!-- 血液库存汇总：主数据Dataset 由存储过程 SP_BB_XYKCHZ 返回，每个品种、血型一行。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poPortrait">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="100.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="718.11" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="[参数dataset.&quot;医院名称&quot;]血液库存汇总"/>
      <TfrxMemoView Name="MemoLine1L" Left="0.00" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="ABO血型：[参数dataset.&quot;XX0000&quot;]"/>
      <TfrxMemoView Name="MemoLine1R" Left="359.05" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text="统计日期：[参数dataset.&quot;TJRQ00&quot;]"/>
      <TfrxMemoView Name="MemoLine2L" Left="0.00" Top="54.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="制表人：[参数dataset.&quot;操作员姓名&quot;]"/>
      <TfrxMemoView Name="MemoLine2R" Left="359.05" Top="54.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text=""/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="78.00" Width="224.41" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血液品种"/>
      <TfrxMemoView Name="MemoHead2" Left="224.41" Top="78.00" Width="67.32" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血型"/>
      <TfrxMemoView Name="MemoHead3" Left="291.73" Top="78.00" Width="78.54" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="Rh(D)"/>
      <TfrxMemoView Name="MemoHead4" Left="370.27" Top="78.00" Width="78.54" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="袋数"/>
      <TfrxMemoView Name="MemoHead5" Left="448.82" Top="78.00" Width="89.76" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
      <TfrxMemoView Name="MemoHead6" Left="538.58" Top="78.00" Width="67.32" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="单位"/>
      <TfrxMemoView Name="MemoHead7" Left="605.90" Top="78.00" Width="112.20" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="最近效期"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="224.41" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYPZMC&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="224.41" Top="0.00" Width="67.32" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XX0000&quot;]"/>
      <TfrxMemoView Name="MemoData3" Left="291.73" Top="0.00" Width="78.54" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RHXX00&quot;]"/>
      <TfrxMemoView Name="MemoData4" Left="370.27" Top="0.00" Width="78.54" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;DS0000&quot;]"/>
      <TfrxMemoView Name="MemoData5" Left="448.82" Top="0.00" Width="89.76" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;ZSL000&quot;]"/>
      <TfrxMemoView Name="MemoData6" Left="538.58" Top="0.00" Width="67.32" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKDW00&quot;]"/>
      <TfrxMemoView Name="MemoData7" Left="605.90" Top="0.00" Width="112.20" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;ZJYXRQ&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="718.11" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (3, 3, '血液效期预警', 1, '0', 0, 'SP_BB_XQYJ', '<?xml version="1.0" encoding="utf-8"?>
<!-- 血液效期预警：预处理过程 SP_BB_XQYJ 写入本次批次的预警血袋，主数据Dataset 按批次读取。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poPortrait">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="100.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="718.11" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="[参数dataset.&quot;医院名称&quot;]血液效期预警"/>
      <TfrxMemoView Name="MemoLine1L" Left="0.00" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="预警天数：[参数dataset.&quot;YJTS00&quot;] 天内到期"/>
      <TfrxMemoView Name="MemoLine1R" Left="359.05" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text="批次号：[参数dataset.&quot;PCH000&quot;]"/>
      <TfrxMemoView Name="MemoLine2L" Left="0.00" Top="54.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="制表人：[参数dataset.&quot;操作员姓名&quot;]"/>
      <TfrxMemoView Name="MemoLine2R" Left="359.05" Top="54.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text=""/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="78.00" Width="143.62" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血袋编号"/>
      <TfrxMemoView Name="MemoHead2" Left="143.62" Top="78.00" Width="164.14" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血液品种"/>
      <TfrxMemoView Name="MemoHead3" Left="307.76" Top="78.00" Width="51.29" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血型"/>
      <TfrxMemoView Name="MemoHead4" Left="359.05" Top="78.00" Width="61.55" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="Rh(D)"/>
      <TfrxMemoView Name="MemoHead5" Left="420.60" Top="78.00" Width="61.55" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
      <TfrxMemoView Name="MemoHead6" Left="482.16" Top="78.00" Width="51.29" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="单位"/>
      <TfrxMemoView Name="MemoHead7" Left="533.45" Top="78.00" Width="102.59" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="有效期"/>
      <TfrxMemoView Name="MemoHead8" Left="636.04" Top="78.00" Width="82.07" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="剩余天数"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="143.62" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XDBH00&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="143.62" Top="0.00" Width="164.14" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYPZMC&quot;]"/>
      <TfrxMemoView Name="MemoData3" Left="307.76" Top="0.00" Width="51.29" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XX0000&quot;]"/>
      <TfrxMemoView Name="MemoData4" Left="359.05" Top="0.00" Width="61.55" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RHXX00&quot;]"/>
      <TfrxMemoView Name="MemoData5" Left="420.60" Top="0.00" Width="61.55" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKSL00&quot;]"/>
      <TfrxMemoView Name="MemoData6" Left="482.16" Top="0.00" Width="51.29" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKDW00&quot;]"/>
      <TfrxMemoView Name="MemoData7" Left="533.45" Top="0.00" Width="102.59" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;YXRQ00&quot;]"/>
      <TfrxMemoView Name="MemoData8" Left="636.04" Top="0.00" Width="82.07" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;SYTS00&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="718.11" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (4, 1, '血液出库明细', 2, '0', 0, NULL, '<?xml version="1.0" encoding="utf-8"?>
<!-- 血液出库明细：主数据Dataset 每个出库血袋一行；参数dataset 日期与出库类型。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="297" PaperHeight="210" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poLandscape">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="100.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="1046.92" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="[参数dataset.&quot;医院名称&quot;]血液出库明细"/>
      <TfrxMemoView Name="MemoLine1L" Left="0.00" Top="34.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="出库日期：[参数dataset.&quot;KSRQ00&quot;] 至 [参数dataset.&quot;JSRQ00&quot;]"/>
      <TfrxMemoView Name="MemoLine1R" Left="523.46" Top="34.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text="出库类型：[参数dataset.&quot;CKLXMC&quot;]"/>
      <TfrxMemoView Name="MemoLine2L" Left="0.00" Top="54.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="制表人：[参数dataset.&quot;操作员姓名&quot;]"/>
      <TfrxMemoView Name="MemoLine2R" Left="523.46" Top="54.00" Width="523.46" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text=""/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="78.00" Width="141.48" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="出库日期"/>
      <TfrxMemoView Name="MemoHead2" Left="141.48" Top="78.00" Width="141.48" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="出库类型"/>
      <TfrxMemoView Name="MemoHead3" Left="282.95" Top="78.00" Width="198.07" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血袋编号"/>
      <TfrxMemoView Name="MemoHead4" Left="481.02" Top="78.00" Width="226.36" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血液品种"/>
      <TfrxMemoView Name="MemoHead5" Left="707.38" Top="78.00" Width="70.74" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血型"/>
      <TfrxMemoView Name="MemoHead6" Left="778.12" Top="78.00" Width="84.89" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
      <TfrxMemoView Name="MemoHead7" Left="863.00" Top="78.00" Width="70.74" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="单位"/>
      <TfrxMemoView Name="MemoHead8" Left="933.74" Top="78.00" Width="113.18" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="金额"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="141.48" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;CKRQ00&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="141.48" Top="0.00" Width="141.48" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;CKLXMC&quot;]"/>
      <TfrxMemoView Name="MemoData3" Left="282.95" Top="0.00" Width="198.07" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XDBH00&quot;]"/>
      <TfrxMemoView Name="MemoData4" Left="481.02" Top="0.00" Width="226.36" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYPZMC&quot;]"/>
      <TfrxMemoView Name="MemoData5" Left="707.38" Top="0.00" Width="70.74" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XX0000&quot;]"/>
      <TfrxMemoView Name="MemoData6" Left="778.12" Top="0.00" Width="84.89" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;CKSL00&quot;]"/>
      <TfrxMemoView Name="MemoData7" Left="863.00" Top="0.00" Width="70.74" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;CKDW00&quot;]"/>
      <TfrxMemoView Name="MemoData8" Left="933.74" Top="0.00" Width="113.18" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;JE0000&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="1046.92" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (5, 4, '在库血液一览', 1, '0', 0, NULL, '<?xml version="1.0" encoding="utf-8"?>
<!-- 在库血液一览：只用登录值参数，无须输入。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poPortrait">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="80.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="718.11" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="[参数dataset.&quot;医院名称&quot;]在库血液一览"/>
      <TfrxMemoView Name="MemoLine1L" Left="0.00" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="制表人：[参数dataset.&quot;操作员姓名&quot;]"/>
      <TfrxMemoView Name="MemoLine1R" Left="359.05" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text="部门：[参数dataset.&quot;操作员部门&quot;]"/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="58.00" Width="116.45" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="存放位置"/>
      <TfrxMemoView Name="MemoHead2" Left="116.45" Top="58.00" Width="135.86" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血袋编号"/>
      <TfrxMemoView Name="MemoHead3" Left="252.31" Top="58.00" Width="155.27" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血液品种"/>
      <TfrxMemoView Name="MemoHead4" Left="407.57" Top="58.00" Width="48.52" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血型"/>
      <TfrxMemoView Name="MemoHead5" Left="456.09" Top="58.00" Width="58.22" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="Rh(D)"/>
      <TfrxMemoView Name="MemoHead6" Left="514.32" Top="58.00" Width="58.22" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
      <TfrxMemoView Name="MemoHead7" Left="572.54" Top="58.00" Width="48.52" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="单位"/>
      <TfrxMemoView Name="MemoHead8" Left="621.06" Top="58.00" Width="97.04" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="有效期"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="116.45" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;CFWZ00&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="116.45" Top="0.00" Width="135.86" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XDBH00&quot;]"/>
      <TfrxMemoView Name="MemoData3" Left="252.31" Top="0.00" Width="155.27" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYPZMC&quot;]"/>
      <TfrxMemoView Name="MemoData4" Left="407.57" Top="0.00" Width="48.52" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XX0000&quot;]"/>
      <TfrxMemoView Name="MemoData5" Left="456.09" Top="0.00" Width="58.22" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RHXX00&quot;]"/>
      <TfrxMemoView Name="MemoData6" Left="514.32" Top="0.00" Width="58.22" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKSL00&quot;]"/>
      <TfrxMemoView Name="MemoData7" Left="572.54" Top="0.00" Width="48.52" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKDW00&quot;]"/>
      <TfrxMemoView Name="MemoData8" Left="621.06" Top="0.00" Width="97.04" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;YXRQ00&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="718.11" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (6, 5, '科室用血排名', 2, '1', 0, NULL, '<?xml version="1.0" encoding="utf-8"?>
<!-- 科室用血排名：已停用。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poPortrait">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="60.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="718.11" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="科室用血排名"/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="38.00" Width="478.74" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="科室"/>
      <TfrxMemoView Name="MemoHead2" Left="478.74" Top="38.00" Width="239.37" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="478.74" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;KSMC00&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="478.74" Top="0.00" Width="239.37" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;SL0000&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="718.11" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (7, 2, '血液报废统计', 2, '0', 0, NULL, '<?xml version="1.0" encoding="utf-8"?>
<!-- 血液报废统计：模块未分配（BZ0000 为 0），只有系统用户可见。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poPortrait">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="80.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="718.11" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="[参数dataset.&quot;医院名称&quot;]血液报废统计"/>
      <TfrxMemoView Name="MemoLine1L" Left="0.00" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="出库日期：[参数dataset.&quot;KSRQ00&quot;] 至 [参数dataset.&quot;JSRQ00&quot;]"/>
      <TfrxMemoView Name="MemoLine1R" Left="359.05" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text=""/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="58.00" Width="398.95" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血液品种"/>
      <TfrxMemoView Name="MemoHead2" Left="398.95" Top="58.00" Width="159.58" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="袋数"/>
      <TfrxMemoView Name="MemoHead3" Left="558.53" Top="58.00" Width="159.58" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="398.95" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYPZMC&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="398.95" Top="0.00" Width="159.58" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;DS0000&quot;]"/>
      <TfrxMemoView Name="MemoData3" Left="558.53" Top="0.00" Width="159.58" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;ZSL000&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="718.11" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_FR3BB0 (BBID00, BBBH00, BBNAME, MBLX00, ZT0000, SQLLX0, YCLPRO, bbdata) VALUES
    (8, 1, '当日入库血液', 0, '0', 0, NULL, '<?xml version="1.0" encoding="utf-8"?>
<!-- 当日入库血液：类型 0，放在报表树顶层。 -->
<TfrxReport Version="3.23.9" DotMatrixReport="False" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end." PropData="">
  <TfrxDataPage Name="Data" Height="1000" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" Orientation="poPortrait">
    <TfrxPageHeader Name="PageHeader1" Top="0.00" Height="80.00" Width="0.00">
      <TfrxMemoView Name="MemoTitle" Left="0.00" Top="0.00" Width="718.11" Height="30.00" Font.Charset="134" Font.Color="0" Font.Height="-21" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="[参数dataset.&quot;医院名称&quot;]当日入库血液"/>
      <TfrxMemoView Name="MemoLine1L" Left="0.00" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haLeft" VAlign="vaCenter" Frame.Typ="0" Text="入库日期：[参数dataset.&quot;RKRQ00&quot;]"/>
      <TfrxMemoView Name="MemoLine1R" Left="359.05" Top="34.00" Width="359.05" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="0" Text="制表人：[参数dataset.&quot;操作员姓名&quot;]"/>
      <TfrxMemoView Name="MemoHead1" Left="0.00" Top="58.00" Width="162.15" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血袋编号"/>
      <TfrxMemoView Name="MemoHead2" Left="162.15" Top="58.00" Width="185.32" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血液品种"/>
      <TfrxMemoView Name="MemoHead3" Left="347.47" Top="58.00" Width="57.91" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="血型"/>
      <TfrxMemoView Name="MemoHead4" Left="405.38" Top="58.00" Width="69.49" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="Rh(D)"/>
      <TfrxMemoView Name="MemoHead5" Left="474.88" Top="58.00" Width="69.49" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="数量"/>
      <TfrxMemoView Name="MemoHead6" Left="544.37" Top="58.00" Width="57.91" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="单位"/>
      <TfrxMemoView Name="MemoHead7" Left="602.28" Top="58.00" Width="115.82" Height="22.00" Font.Charset="134" Font.Color="0" Font.Height="-13" Font.Name="宋体" Font.Style="1" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="有效期"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Top="0.00" Height="20.00" Width="0.00" DataSet="主数据Dataset" DataSetName="主数据Dataset">
      <TfrxMemoView Name="MemoData1" Left="0.00" Top="0.00" Width="162.15" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XDBH00&quot;]"/>
      <TfrxMemoView Name="MemoData2" Left="162.15" Top="0.00" Width="185.32" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XYPZMC&quot;]"/>
      <TfrxMemoView Name="MemoData3" Left="347.47" Top="0.00" Width="57.91" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;XX0000&quot;]"/>
      <TfrxMemoView Name="MemoData4" Left="405.38" Top="0.00" Width="69.49" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RHXX00&quot;]"/>
      <TfrxMemoView Name="MemoData5" Left="474.88" Top="0.00" Width="69.49" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haRight" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKSL00&quot;]"/>
      <TfrxMemoView Name="MemoData6" Left="544.37" Top="0.00" Width="57.91" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;RKDW00&quot;]"/>
      <TfrxMemoView Name="MemoData7" Left="602.28" Top="0.00" Width="115.82" Height="20.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="15" Text="[主数据Dataset.&quot;YXRQ00&quot;]"/>
    </TfrxMasterData>
    <TfrxPageFooter Name="PageFooter1" Top="0.00" Height="24.00" Width="0.00">
      <TfrxMemoView Name="MemoPage" Left="0.00" Top="4.00" Width="718.11" Height="18.00" Font.Charset="134" Font.Color="0" Font.Height="-12" Font.Name="宋体" Font.Style="0" HAlign="haCenter" VAlign="vaCenter" Frame.Typ="0" Text="第 [Page#] 页 共 [TotalPages#] 页"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
');

INSERT INTO BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, SFXTCS, NAME00) VALUES
    (1, 1, 1, 'KSRQ00', '开始日期', 3, 3, NULL, '0', NULL),
    (1, 2, 2, 'JSRQ00', '结束日期', 3, 3, NULL, '0', NULL),
    (1, 3, 3, 'XYPZBM', '血液品种', 5, 1, 'select MC0000, BH0000, PYSM00, WBSM00 from BM_TYZD00 where ZDMC00 = ''血液品种'' and YXBZ00 = ''1''', '0', NULL),
    (1, 4, 4, 'CZYXM0', '操作员', 1, 1, 'username', '1', NULL),
    (2, 1, 1, 'XX0000', 'ABO血型', 4, 1, 'select ''%'' AS BM, ''全部'' AS MC, 0 AS XH FROM DUAL union all select MC0000, MC0000, XSXH00 from BM_TYZD00 where ZDMC00 = ''ABO血型'' order by 3', '0', 'SP_BB_XYKCHZ'),
    (2, 2, 2, 'TJRQ00', '统计日期', 3, 3, NULL, '0', 'SP_BB_XYKCHZ'),
    (2, 3, 3, 'YGBH00', '操作员编号', 1, 2, 'userid', '1', 'SP_BB_XYKCHZ'),
    (3, 1, 1, 'YJTS00', '预警天数', 1, 2, NULL, '0', NULL),
    (3, 2, 2, 'CZYXM0', '操作员', 1, 1, 'username', '1', NULL),
    (3, 3, 3, 'PCH000', '批次号', 1, 2, NULL, '2', NULL),
    (4, 1, 1, 'KSRQ00', '开始日期', 3, 3, NULL, '0', NULL),
    (4, 2, 2, 'JSRQ00', '结束日期', 3, 3, NULL, '0', NULL),
    (4, 3, 3, 'CKLXMC', '出库类型', 4, 1, 'select ''%'' AS BM, ''全部'' AS MC FROM DUAL union all select distinct CKLXMC, CKLXMC from XK_XYCK00 where CKLXMC is not null', '0', NULL),
    (5, 1, 1, 'CZYXM0', '操作员', 1, 1, 'username', '1', NULL),
    (5, 2, 2, 'BMBH00', '部门编号', 1, 2, 'userDepid', '1', NULL),
    (7, 1, 1, 'KSRQ00', '开始日期', 3, 3, NULL, '0', NULL),
    (7, 2, 2, 'JSRQ00', '结束日期', 3, 3, NULL, '0', NULL),
    (8, 1, 1, 'RKRQ00', '入库日期', 3, 3, NULL, '0', NULL);

INSERT INTO BB_SQL000 (BBID00, XH0000, SQL000) VALUES
    (1, 1, 'select A.RKRQ00, A.XDBH00, A.XYPZMC, A.XX0000, A.RHXX00, A.RKSL00, A.RKDW00, A.YXRQ00, A.XYLYDW'),
    (1, 2, 'from XK_XYRK00 A'),
    (1, 3, 'where A.RKRQ00 between :KSRQ00 and :JSRQ00'),
    (1, 4, 'and A.XYPZMC = (select MC0000 from BM_TYZD00 where ZDMC00 = ''血液品种'' and BH0000 = :XYPZBM)'),
    (1, 5, 'order by A.RKRQ00, A.XDBH00'),
    (3, 1, 'select XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00, SYTS00'),
    (3, 2, 'from BB_XQYJ00 where PCH000 = :PCH000'),
    (3, 3, 'order by SYTS00, XDBH00'),
    (4, 1, 'select A.CKRQ00, A.CKLXMC, A.XDBH00, A.XYPZMC, A.XX0000, A.CKSL00, A.CKDW00, A.JE0000'),
    (4, 2, 'from XK_XYCK00 A'),
    (4, 3, 'where A.CKZT00 = ''1'' and A.CKRQ00 between :KSRQ00 and :JSRQ00 and A.CKLXMC like :CKLXMC'),
    (4, 4, 'order by A.CKRQ00, A.XDBH00'),
    (5, 1, 'select CFWZ00, XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00'),
    (5, 2, 'from XK_XYRK00 where CKZT00 = ''0'' and RKZT00 = ''1'' and XKBMBH = :BMBH00'),
    (5, 3, 'order by CFWZ00, YXRQ00, XDBH00'),
    (6, 1, 'select ''内科'' AS KSMC00, 0 AS SL0000 from DUAL'),
    (7, 1, 'select XYPZMC, COUNT(*) AS DS0000, SUM(CKSL00) AS ZSL000 from XK_XYCK00'),
    (7, 2, 'where CKLXMC = ''报废出库'' and CKZT00 = ''1'' and CKRQ00 between :KSRQ00 and :JSRQ00'),
    (7, 3, 'group by XYPZMC order by XYPZMC'),
    (8, 1, 'select XDBH00, XYPZMC, XX0000, RHXX00, RKSL00, RKDW00, YXRQ00'),
    (8, 2, 'from XK_XYRK00 where RKRQ00 = :RKRQ00 order by XDBH00');

INSERT INTO BB_YCLPCS (BBID00, XH0000, CSMC00, CSLX00, OUTBZ0, CSZ000) VALUES
    (3, 1, 'TS0000', 'NUMBER', 'IN', ':YJTS00'),
    (3, 2, 'CZY000', 'CHAR', 'IN', ':czyxm0'),
    (3, 3, 'BMBH00', 'NUMBER', 'IN', '101'),
    (3, 4, 'PCH000', 'NUMBER', 'OUT', NULL);

INSERT INTO XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) VALUES
    ('0', '0@1', NULL, '血液入库明细', '1'),
    ('0', '0@2', NULL, '血液库存汇总', '1'),
    ('0', '0@3', NULL, '血液效期预警', '1'),
    ('0', '0@4', NULL, '血液出库明细', '1'),
    ('0', '0@5', NULL, '在库血液一览', '1'),
    ('0', '0@6', NULL, '科室用血排名', '1'),
    ('0', '0@7', NULL, '血液报废统计', '0'),
    ('0', '0@8', NULL, '当日入库血液', '1');

INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00)
    SELECT XTDM00, 'XK_GLY', MKDM00 FROM XT_XTMK00 WHERE XTDM00 = '0';
INSERT INTO XT_ZBQX00 (XTDM00, ZBDM00, MKDM00)
    SELECT XTDM00, 'XK_JS', MKDM00 FROM XT_XTMK00 WHERE XTDM00 = '0' AND MKDM00 <> '0@4';
